#include "field.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "error.h"
#include "query.h"

namespace mirolet::data {

const char* FieldTypeName(FieldType type) {
  switch (type) {
    case FieldType::Unknown:
      return "Unknown";
    case FieldType::String:
      return "String";
    case FieldType::SmallInt:
      return "SmallInt";
    case FieldType::Integer:
      return "Integer";
    case FieldType::LargeInt:
      return "LargeInt";
    case FieldType::Float:
      return "Float";
    case FieldType::BCD:
      return "BCD";
    case FieldType::Date:
      return "Date";
    case FieldType::Time:
      return "Time";
    case FieldType::DateTime:
      return "DateTime";
    case FieldType::Boolean:
      return "Boolean";
    case FieldType::Blob:
      return "Blob";
  }
  return "Unknown";
}

// ---- Column ---------------------------------------------------------------------------

Column::Storage Column::StorageKind() const {
  switch (type_) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Date:
    case FieldType::Boolean:
      return Storage::Narrow;
    case FieldType::LargeInt:
    case FieldType::BCD:
    case FieldType::Float:
      return Storage::Wide;
    default:
      return Storage::Text;
  }
}

void Column::Clear() {
  // Gives the memory back: a closed summary should not keep its rows' space.
  null_.clear();
  narrow_.clear();
  wide_.clear();
  textStart_.clear();
  textLength_.clear();
  pool_.clear();
}

void Column::Erase(std::size_t row) {
  null_.erase(row);
  switch (StorageKind()) {
    case Storage::Narrow:
      narrow_.erase(row);
      break;
    case Storage::Wide:
      wide_.erase(row);
      break;
    case Storage::Text:
      textStart_.erase(row);
      textLength_.erase(row);
      break;
  }
}

double Column::Double(std::size_t row) const {
  return std::bit_cast<double>(wide_[row]);
}

void Column::AppendNull() {
  null_.push_back(true);
  switch (StorageKind()) {
    case Storage::Narrow:
      narrow_.push_back(0);
      break;
    case Storage::Wide:
      wide_.push_back(0);
      break;
    case Storage::Text:
      textStart_.push_back(0);
      textLength_.push_back(0);
      break;
  }
}

void Column::AppendInt32(std::int32_t v) {
  null_.push_back(false);
  narrow_.push_back(v);
}

void Column::AppendInt64(std::int64_t v) {
  null_.push_back(false);
  wide_.push_back(v);
}

void Column::AppendDouble(double v) {
  AppendInt64(std::bit_cast<std::int64_t>(v));
}

void Column::AppendText(const char* data, std::size_t length) {
  null_.push_back(false);
  textStart_.push_back(pool_.Add({data, length}));
  textLength_.push_back(static_cast<std::uint32_t>(length));
}

void Column::Append(const Value& v) {
  AppendNull();
  Set(null_.size() - 1, v);
}

void Column::StoreText(std::size_t row, const std::string& text) {
  textStart_[row] = pool_.Add(text);
  textLength_[row] = static_cast<std::uint32_t>(text.size());
}

void Column::Set(std::size_t row, const Value& v) {
  null_.Set(row, data::IsNull(v));
  if (data::IsNull(v)) return;
  switch (StorageKind()) {
    case Storage::Narrow:
      if (const auto* n = std::get_if<std::int64_t>(&v))
        narrow_[row] = static_cast<std::int32_t>(*n);
      else if (const auto* d = std::get_if<Date>(&v))
        narrow_[row] = d->days;
      else if (const auto* b = std::get_if<bool>(&v))
        narrow_[row] = *b ? 1 : 0;
      break;
    case Storage::Wide:
      if (const auto* n = std::get_if<std::int64_t>(&v))
        wide_[row] = *n;
      else if (const auto* dec = std::get_if<Decimal>(&v))
        wide_[row] = dec->units;
      else if (const auto* d = std::get_if<double>(&v))
        wide_[row] = std::bit_cast<std::int64_t>(*d);
      break;
    case Storage::Text:
      StoreText(row, ValueAsString(v));
      break;
  }
}

Value Column::Get(std::size_t row) const {
  if (null_[row]) return {};
  switch (type_) {
    case FieldType::SmallInt:
    case FieldType::Integer:
      return std::int64_t{narrow_[row]};
    case FieldType::Date:
      return Date{narrow_[row]};
    case FieldType::Boolean:
      return narrow_[row] != 0;
    case FieldType::LargeInt:
      return wide_[row];
    case FieldType::BCD:
      return Decimal{wide_[row]};
    case FieldType::Float:
      return Double(row);
    default:
      return std::string(Text(row));
  }
}

std::size_t Column::MemoryBytes() const {
  return null_.MemoryBytes() + narrow_.MemoryBytes() + wide_.MemoryBytes() +
         textStart_.MemoryBytes() + textLength_.MemoryBytes() + pool_.MemoryBytes();
}

// ---- conversions ----------------------------------------------------------------------

namespace {

std::string DecimalText(Decimal d) {
  const bool negative = d.units < 0;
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
    if (whole > (std::numeric_limits<long long>::max() / Decimal::kScale - 9) / 10) return false;
    whole = whole * 10 + (text[i] - '0');
  }
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, any = true) {
      if (fractionDigits == 4) return false;
      fraction = fraction * 10 + (text[i] - '0');
      ++fractionDigits;
    }
  }
  if (!any || i != text.size()) return false;
  while (fractionDigits++ < 4) fraction *= 10;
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
    auto [ptr, ec] = std::to_chars(text, text + sizeof text, *d);
    return ec == std::errc() ? std::string(text, ptr) : std::string();
  }
  if (const auto* dec = std::get_if<Decimal>(&v)) return DecimalText(*dec);
  if (const auto* date = std::get_if<Date>(&v)) return DateText(*date);
  if (const auto* b = std::get_if<bool>(&v)) return *b ? "True" : "False";
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  return {};
}

// ---- Field ----------------------------------------------------------------------------

Field::Field(Query& query, FieldDef def, int index)
    : query_(query), def_(std::move(def)), index_(index), column_(def_.type) {}

Value Field::Convert(const Value& v) const {
  return ConvertValue(v, def_.type, DisplayName());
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
      try {
        return ValueAsDouble(v);
      } catch (const Error&) {
        throw invalid("floating point");
      }
    case FieldType::BCD: {
      if (const auto* dec = std::get_if<Decimal>(&v)) return *dec;
      if (const auto* d = std::get_if<double>(&v)) {
        const double units = std::round(*d * Decimal::kScale);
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
        if (std::sscanf(s->c_str(), "%4d-%2d-%2d%c", &y, &m, &day, &tail) == 3 && m >= 1 &&
            m <= 12 && day >= 1 && day <= 31) {
          const Date date = Date::FromYmd(y, m, day);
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

Value Field::AsValue() const {
  const Query& q = query_;
  if (q.state_ == DataSetState::Inactive || q.current_ < 0) return {};
  if (q.state_ == DataSetState::Edit && !def_.calculated)
    return q.editBuffer_[static_cast<std::size_t>(index_)];
  return column_.Get(static_cast<std::size_t>(q.current_));
}

Value Field::OldValue() const {
  const Query& q = query_;
  if (q.state_ == DataSetState::Inactive || q.current_ < 0) return {};
  return column_.Get(static_cast<std::size_t>(q.current_));
}

std::int32_t Field::AsInteger() const {
  const long long n = AsLargeInt();
  if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
    throw Error(std::to_string(n) + " is not a valid value for field '" + DisplayName() + "'");
  return static_cast<std::int32_t>(n);
}

std::int64_t Field::AsLargeInt() const {
  const Value v = AsValue();
  if (data::IsNull(v)) return 0;
  if (const auto* n = std::get_if<std::int64_t>(&v)) return *n;
  if (const auto* d = std::get_if<double>(&v)) return std::llround(*d);
  if (const auto* dec = std::get_if<Decimal>(&v)) return dec->units / Decimal::kScale;
  if (const auto* date = std::get_if<Date>(&v)) return date->days;
  if (const auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
  return std::get<std::int64_t>(ConvertValue(v, FieldType::LargeInt, DisplayName()));
}

double Field::AsFloat() const {
  const Value v = AsValue();
  return data::IsNull(v) ? 0.0 : ValueAsDouble(v);
}

Decimal Field::AsDecimal() const {
  const Value v = AsValue();
  if (data::IsNull(v)) return {};
  return std::get<Decimal>(ConvertValue(v, FieldType::BCD, DisplayName()));
}

Date Field::AsDate() const {
  const Value v = AsValue();
  if (data::IsNull(v)) return {};
  if (const auto* d = std::get_if<Date>(&v)) return *d;
  return std::get<Date>(ConvertValue(v, FieldType::Date, DisplayName()));
}

bool AsBooleanOf(const Value& v) {
  if (const auto* b = std::get_if<bool>(&v)) return *b;
  if (data::IsNull(v)) return false;
  return ValueAsDouble(v) != 0;
}

bool Field::AsBoolean() const {
  return AsBooleanOf(AsValue());
}

std::string Field::AsString() const {
  return ValueAsString(AsValue());
}

void Field::SetValue(const Value& v) {
  Query& q = query_;
  if (q.state_ == DataSetState::Inactive || q.current_ < 0)
    throw Error(q.Prefix() + "Cannot perform this operation on a closed dataset");
  const Value converted = Convert(v);
  if (def_.calculated) {
    column_.Set(static_cast<std::size_t>(q.current_), converted);
    return;
  }
  if (q.state_ != DataSetState::Edit)
    throw Error(q.Prefix() + "Dataset not in edit or insert mode");
  q.editBuffer_[static_cast<std::size_t>(index_)] = converted;
  q.modified_ = true;
  q.Notify([this](DataLink* link) { link->RecordChanged(this); });
}

}  // namespace mirolet::data
