/*
 * Gives typed access to one field's value in the current row. Reads and writes go through the
 * owning query, which chooses between the edit buffer and the stored column. The numeric and date
 * getters turn null into a zero or default value, take a matching alternative directly, and leave
 * the rest to the conversion functions.
 */
#include "data/field.h"

#include <cmath>
#include <limits>

#include "data/error.h"
#include "data/query.h"

namespace mirolet::data {

// column_ takes its type from def_, so def_ must stay declared before it in the class.
Field::Field(Query& query, FieldDef def, int index)
    : query_(query), def_(std::move(def)), index_(index), column_(def_.type) {}

Value Field::Convert(const Value& v) const {
  return ConvertValue(v, def_.type, DisplayName());
}

Value Field::AsValue() const {
  return query_.CurrentValue(*this);
}

Value Field::OldValue() const {
  return query_.ValueAsRead(*this);
}

std::int32_t Field::AsInteger() const {
  const long long n = AsLargeInt();
  // Compared in 64 bits before narrowing, so 2147483648 throws instead of wrapping round.
  if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
    throw Error(std::to_string(n) + " is not a valid value for field '" + DisplayName() + "'");
  return static_cast<std::int32_t>(n);
}

std::int64_t Field::AsLargeInt() const {
  const Value v = AsValue();
  if (data::IsNull(v)) return 0;
  if (const auto* n = std::get_if<std::int64_t>(&v)) return *n;
  // Rounds halves away from zero: 2.5 gives 3.
  if (const auto* d = std::get_if<double>(&v)) return std::llround(*d);
  // Drops the fraction, unlike the double above: 2.75 gives 2 here, 3 there.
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

namespace {
// Any number but zero is true, so 0.25 is true although AsLargeInt rounds it to 0.
bool AsBooleanOf(const Value& v) {
  if (const auto* b = std::get_if<bool>(&v)) return *b;
  if (data::IsNull(v)) return false;
  return ValueAsDouble(v) != 0;
}
}  // namespace

bool Field::AsBoolean() const {
  return AsBooleanOf(AsValue());
}

std::string Field::AsString() const {
  return ValueAsString(AsValue());
}

// The query converts v through Convert before it stores anything, so a failed conversion leaves
// the row as it was.
void Field::SetValue(const Value& v) {
  query_.SetCurrentValue(*this, v);
}

}  // namespace mirolet::data
