/*
 * Writes a number into a text pattern by working on its decimal digits rather than on a double. A
 * value of any kind becomes Digits, Round shortens them with a carry, and FormatFooter trims or
 * pads them to the pattern's placeholders. RoundedFigure takes the same first two steps and turns
 * the digits back into a number, which is why a figure and its text agree.
 */
#include "figures/footer_format.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace mirolet::figures {

namespace {

// A magnitude as decimal digits: whole part and fraction, no sign.
struct Digits {
  bool negative = false;
  std::string whole;     // at least "0"
  std::string fraction;  // may be empty
};

// Splits a scaled whole number at its last scaleDigits digits. Zeros go in front first so that the
// whole part keeps at least one digit: 5 with 4 scale digits becomes "00005", then "0" and "0005".
// With 0 scale digits the fraction is empty.
Digits FromUnsigned(bool negative, unsigned long long magnitude, int scaleDigits) {
  std::string all = std::to_string(magnitude);
  if (static_cast<int>(all.size()) <= scaleDigits)
    all.insert(0, static_cast<std::size_t>(scaleDigits) - all.size() + 1, '0');
  Digits d;
  d.negative = negative;
  d.whole = all.substr(0, all.size() - static_cast<std::size_t>(scaleDigits));
  d.fraction = all.substr(all.size() - static_cast<std::size_t>(scaleDigits));
  return d;
}

// The negation is done in unsigned arithmetic, because the lowest 64-bit value has no positive
// counterpart in the signed type and negating it there would overflow.
unsigned long long Magnitude(std::int64_t v) {
  return v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
}

Digits FromDouble(double v) {
  // 15 significant digits, as the platform's number formatter takes a double.
  char text[40];
  std::snprintf(text, sizeof text, "%.14e", std::fabs(v));
  const std::string s = text;  // d.dddddddddddddde+XX
  const std::size_t e = s.find('e');
  // Drops the decimal point by position, leaving 15 digits. 1234.5 prints as 1.23450000000000e+03,
  // so the digits are 123450000000000 and exponent 3 puts the first four of them, 1234, in the
  // whole part.
  std::string mantissa = s.substr(0, 1) + s.substr(2, e - 2);
  const int exponent = std::stoi(s.substr(e + 1));
  Digits d;
  d.negative = std::signbit(v);
  if (exponent >= 0) {
    const auto wholeDigits = static_cast<std::size_t>(exponent) + 1;
    if (mantissa.size() < wholeDigits) mantissa.append(wholeDigits - mantissa.size(), '0');
    d.whole = mantissa.substr(0, wholeDigits);
    d.fraction = mantissa.substr(wholeDigits);
  } else {
    // Below 1 the fraction needs the zeros that the exponent stands for: 0.05 has exponent -2,
    // which gives one zero before the digits 5000...
    d.whole = "0";
    d.fraction = std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissa;
  }
  return d;
}

Digits ToDigits(const SummaryValue& value) {
  if (const auto* n = std::get_if<std::int64_t>(&value))
    return FromUnsigned(*n < 0, Magnitude(*n), 0);
  if (const auto* dec = std::get_if<data::Decimal>(&value))
    return FromUnsigned(dec->units < 0, Magnitude(dec->units), 4);
  return FromDouble(std::get<double>(value));
}

// Rounds half away from zero to `decimals` places.
void Round(Digits& d, int decimals) {
  const auto keep = static_cast<std::size_t>(decimals);
  if (d.fraction.size() <= keep) return;
  const bool up = d.fraction[keep] >= '5';
  std::string all = d.whole + d.fraction.substr(0, keep);
  if (up) {
    // The carry runs left over the nines, across the point. 9.995 at two places starts as "999"
    // and becomes "000"; with no digit left to raise, a 1 goes in front, and "1000" splits into
    // "10" and "00".
    std::size_t i = all.size();
    while (i > 0 && all[i - 1] == '9') all[--i] = '0';
    if (i == 0)
      all.insert(all.begin(), '1');
    else
      ++all[i - 1];
  }
  d.whole = all.substr(0, all.size() - keep);
  d.fraction = all.substr(all.size() - keep);
}

bool IsPlaceholder(QChar c) {
  return c == QLatin1Char('0') || c == QLatin1Char('#');
}

}  // namespace

// A point belongs to the run when a placeholder follows it directly, so the full stop in "Total
// 0." stays plain text. "0.0#" gives one whole zero, two fraction places and one fraction zero:
// 1.50 then reads 1.5.
FooterPlaceholders FindFooterPlaceholders(const QString& pattern) {
  FooterPlaceholders run;
  while (run.start < pattern.size() && !IsPlaceholder(pattern[run.start])) ++run.start;
  run.end = run.start;
  bool point = false;
  while (run.end < pattern.size()) {
    const QChar c = pattern[run.end];
    if (IsPlaceholder(c)) {
      if (point) {
        ++run.fractionPlaces;
        if (c == QLatin1Char('0')) run.fractionZeros = run.fractionPlaces;
      } else if (c == QLatin1Char('0')) {
        ++run.wholeZeros;
      }
    } else if (c == QLatin1Char('.') && !point && run.end + 1 < pattern.size() &&
               IsPlaceholder(pattern[run.end + 1])) {
      point = true;
    } else {
      break;
    }
    ++run.end;
  }
  return run;
}

QString FormatFooter(const QString& pattern, const SummaryValue& value,
                     const QString& decimalSeparator) {
  if (std::holds_alternative<std::monostate>(value)) return {};
  if (const auto* r = std::get_if<double>(&value); r != nullptr && !std::isfinite(*r))
    return std::isnan(*r) ? QStringLiteral("NAN")
           : *r < 0       ? QStringLiteral("-INF")
                          : QStringLiteral("INF");

  const auto [start, end, wholeZeros, fractionZeros, fractionPlaces] =
      FindFooterPlaceholders(pattern);
  Digits d = ToDigits(value);
  Round(d, fractionPlaces);
  while (static_cast<int>(d.fraction.size()) > fractionZeros && !d.fraction.empty() &&
         d.fraction.back() == '0')
    d.fraction.pop_back();
  if (static_cast<int>(d.fraction.size()) < fractionZeros)
    d.fraction.append(static_cast<std::size_t>(fractionZeros) - d.fraction.size(), '0');
  // The whole part loses its leading zeros before it is padded to the pattern's count, so 0.5
  // reads "0.50" through "0.00" but ".50" through "#.00".
  std::size_t lead = 0;
  while (lead < d.whole.size() && d.whole[lead] == '0') ++lead;
  d.whole.erase(0, lead);
  if (static_cast<int>(d.whole.size()) < wholeZeros)
    d.whole.insert(0, static_cast<std::size_t>(wholeZeros) - d.whole.size(), '0');
  // Tested on the rounded digits, since the sign in d still comes from the unrounded value: -0.004
  // at two places must read 0.00.
  const bool zero = d.whole.find_first_not_of('0') == std::string::npos &&
                    d.fraction.find_first_not_of('0') == std::string::npos;

  QString number = QString::fromStdString(d.whole);
  if (!d.fraction.empty()) number += decimalSeparator + QString::fromStdString(d.fraction);
  if (start == pattern.size()) number.clear();  // no placeholder: the pattern alone
  QString text = pattern.left(start) + number + pattern.mid(end);
  if (d.negative && !zero) text.prepend(QLatin1Char('-'));
  return text;
}

QString FormatFooter(const QString& pattern, const SummaryValue& value) {
  return FormatFooter(pattern, value, QLocale::system().decimalPoint());
}

double RoundedFigure(const SummaryValue& value, int decimals) {
  if (std::holds_alternative<std::monostate>(value)) return 0;
  if (const auto* r = std::get_if<double>(&value); r != nullptr && !std::isfinite(*r)) return *r;
  Digits d = ToDigits(value);
  Round(d, decimals);
  const std::string text = d.fraction.empty() ? d.whole : d.whole + '.' + d.fraction;
  double number = 0;  // from_chars ignores the locale, which may write "," for the point
  std::from_chars(text.data(), text.data() + text.size(), number);
  // A negative value that rounds to nothing comes back as plain 0, not as negative zero.
  return d.negative && number != 0 ? -number : number;
}

}  // namespace mirolet::figures
