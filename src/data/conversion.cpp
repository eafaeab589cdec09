/*
 * Turns values of one kind into another. ConvertValue picks the target by field type and leans on
 * the rest: whole numbers go through one reader and, for the 16- and 32-bit types, a range check;
 * decimal text goes through ParseDecimal, and text fields through ValueAsString. Its errors carry
 * the field name, while ValueAsDouble, which knows no field, throws without one. Number text must
 * be used up to its last character, so "12x" is refused.
 */
#include "data/conversion.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "data/error.h"

namespace mirolet::data {

namespace {

// Writes no more decimals than needed: 12500 units give "1.25", and 50 units give "0.005", where
// the padding to four digits holds the place.
std::string DecimalText(Decimal d) {
  const bool negative = d.units < 0;
  // Negated as unsigned, because the lowest 64-bit number has no positive counterpart in the
  // signed type.
  const unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(d.units)
                                                : static_cast<unsigned long long>(d.units);
  std::string text = std::to_string(magnitude / Decimal::kScale);
  unsigned long long fraction = magnitude % Decimal::kScale;
  if (fraction != 0) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04llu", fraction);
    std::string f = digits;
    while (!f.empty() && f.back() == '0') f.pop_back();
    text += "." + f;
  }
  return negative ? "-" + text : text;
}

std::string DateText(Date d) {
  int y = 0, m = 0, day = 0;
  d.ToYmd(y, m, day);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", y, m, day);
  return text;
}

bool ParseDecimal(const std::string& text, Decimal& out) {
  // Digits with an optional sign and up to four decimals; nothing else.
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long whole = 0, fraction = 0;
  int fractionDigits = 0;
  bool any = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, any = true) {
    // Tested before the digit goes in: it leaves room for ten times the number plus nine, then for
    // the scaling and the four decimals below, without overflow.
    if (whole > (std::numeric_limits<long long>::max() / Decimal::kScale - 9) / 10) return false;
    whole = whole * 10 + (text[i] - '0');
  }
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, any = true) {
      // A fifth decimal is refused even when it is zero, not rounded away.
      if (fractionDigits == 4) return false;
      fraction = fraction * 10 + (text[i] - '0');
      ++fractionDigits;
    }
  }
  // Refuses an empty text, a lone sign or point and anything trailing; "5." and ".5" both pass.
  if (!any || i != text.size()) return false;
  while (fractionDigits++ < 4) fraction *= 10;
  // "-1.5" arrives with whole 1 and fraction 5000, giving -15000; the sign comes last so that
  // "-0.5" keeps it.
  out.units = (whole * Decimal::kScale + fraction) * (negative ? -1 : 1);
  return true;
}

}  // namespace

double ValueAsDouble(const Value& v) {
  if (const auto* n = std::get_if<std::int64_t>(&v)) return static_cast<double>(*n);
  if (const auto* d = std::get_if<double>(&v)) return *d;
  if (const auto* dec = std::get_if<Decimal>(&v)) return dec->ToDouble();
  if (const auto* date = std::get_if<Date>(&v)) return date->days;
  if (const auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
  if (const auto* s = std::get_if<std::string>(&v)) {
    double out = 0;
    auto [ptr, ec] = std::from_chars(s->data(), s->data() + s->size(), out);
    if (ec != std::errc() || ptr != s->data() + s->size())
      throw Error("'" + *s + "' is not a valid floating point value");
    return out;
  }
  return 0;
}

std::string ValueAsString(const Value& v) {
  if (const auto* n = std::get_if<std::int64_t>(&v)) return std::to_string(*n);
  if (const auto* d = std::get_if<double>(&v)) {
    char text[32];
    // Without a precision this gives the shortest text that reads back as the same double,
    // whatever the locale.
    auto [ptr, ec] = std::to_chars(text, text + sizeof text, *d);
    return ec == std::errc() ? std::string(text, ptr) : std::string();
  }
  if (const auto* dec = std::get_if<Decimal>(&v)) return DecimalText(*dec);
  if (const auto* date = std::get_if<Date>(&v)) return DateText(*date);
  if (const auto* b = std::get_if<bool>(&v)) return *b ? "True" : "False";
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  return {};
}

Value ConvertValue(const Value& v, FieldType type, const std::string& name) {
  if (data::IsNull(v)) return {};
  auto invalid = [&](const char* what) {
    return Error("'" + ValueAsString(v) + "' is not a valid " + what + " value for field '" + name +
                 "'");
  };
  auto ranged = [&](long long n, long long low, long long high) -> Value {
    if (n < low || n > high)
      throw Error(std::to_string(n) + " is not a valid value for field '" + name +
                  "'. The allowed range is " + std::to_string(low) + " to " + std::to_string(high));
    return std::int64_t{n};
  };
  auto asWhole = [&]() -> long long {
    if (const auto* n = std::get_if<std::int64_t>(&v)) return *n;
    if (const auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
    if (const auto* d = std::get_if<double>(&v)) {
      // The first test also catches NaN, which is unequal to itself; the second keeps the cast
      // inside 64 bits, whose limit is about 9.22e18.
      if (std::trunc(*d) != *d || std::fabs(*d) > 9.2e18) throw invalid("integer");
      return static_cast<long long>(*d);
    }
    if (const auto* dec = std::get_if<Decimal>(&v)) {
      if (dec->units % Decimal::kScale != 0) throw invalid("integer");
      return dec->units / Decimal::kScale;
    }
    if (const auto* s = std::get_if<std::string>(&v)) {
      long long out = 0;
      auto [ptr, ec] = std::from_chars(s->data(), s->data() + s->size(), out);
      if (ec != std::errc() || ptr != s->data() + s->size()) throw invalid("integer");
      return out;
    }
    throw invalid("integer");
  };
  switch (type) {
    case FieldType::SmallInt:
      return ranged(asWhole(), -32768, 32767);
    case FieldType::Integer:
      return ranged(asWhole(), std::numeric_limits<std::int32_t>::min(),
                    std::numeric_limits<std::int32_t>::max());
    case FieldType::LargeInt:
      return std::int64_t{asWhole()};
    case FieldType::Float:
      // Only text can fail here; the error is replaced by one that names the field.
      try {
        return ValueAsDouble(v);
      } catch (const Error&) {
        throw invalid("floating point");
      }
    case FieldType::BCD: {
      if (const auto* dec = std::get_if<Decimal>(&v)) return *dec;
      if (const auto* d = std::get_if<double>(&v)) {
        // A double is rounded to four decimals, 1.23456 becoming 12346 units, whereas text with
        // five is refused below.
        const double units = std::round(*d * Decimal::kScale);
        // Written as a negated less-than so that NaN, for which the comparison is false, is
        // refused too.
        if (!(std::fabs(units) < 9.2e18)) throw invalid("BCD");
        return Decimal{static_cast<std::int64_t>(units)};
      }
      if (const auto* s = std::get_if<std::string>(&v)) {
        Decimal out;
        if (!ParseDecimal(*s, out)) throw invalid("BCD");
        return out;
      }
      const long long whole = asWhole();
      if (std::llabs(whole) > std::numeric_limits<long long>::max() / Decimal::kScale)
        throw invalid("BCD");
      return Decimal{whole * Decimal::kScale};
    }
    case FieldType::Date: {
      if (const auto* d = std::get_if<Date>(&v)) return *d;
      if (const auto* s = std::get_if<std::string>(&v)) {
        int y = 0, m = 0, day = 0;
        char tail = 0;
        // The trailing %c must find nothing: with a character after the day the count is 4, not 3.
        // Short forms such as "2024-1-5" pass.
        if (std::sscanf(s->c_str(), "%4d-%2d-%2d%c", &y, &m, &day, &tail) == 3 && m >= 1 &&
            m <= 12 && day >= 1 && day <= 31) {
          const Date date = Date::FromYmd(y, m, day);
          // The day test above lets 31 April through, so a date counts only if it comes back with
          // the same year, month and day.
          int y2 = 0, m2 = 0, d2 = 0;
          date.ToYmd(y2, m2, d2);
          if (y2 == y && m2 == m && d2 == day) return date;
        }
      }
      throw Error("'" + ValueAsString(v) + "' is not a valid date for field '" + name + "'");
    }
    case FieldType::Boolean: {
      if (const auto* b = std::get_if<bool>(&v)) return *b;
      if (const auto* s = std::get_if<std::string>(&v)) {
        // Matched to the letter: the texts "true" and "1" are refused, while the number 1 is true.
        if (*s == "True" || *s == "Yes") return true;
        if (*s == "False" || *s == "No") return false;
        throw invalid("boolean");
      }
      return asWhole() != 0;
    }
    default:
      return ValueAsString(v);
  }
}

}  // namespace mirolet::data
