/*
 * Compares two raw values for sorting. Numbers of any kind go to CompareNumbers first; other
 * values are compared by kind, then within their kind, with text decoded before it is compared.
 */
#include "grid/value_order.h"

#include <QString>

#include "data/field.h"
#include "grid/text_codec.h"

namespace mirolet::grid {

namespace {

__extension__ typedef __int128 Wide;  // an int64 times ten thousand always fits

template <class T>
int Sign(T a, T b) {
  return a < b ? -1 : b < a ? 1 : 0;
}

// Numbers of any kind in ten-thousandths when exact, as doubles otherwise.
bool IsNumber(const data::Value& v) {
  return std::holds_alternative<std::int64_t>(v) || std::holds_alternative<data::Decimal>(v) ||
         std::holds_alternative<double>(v);
}

int CompareNumbers(const data::Value& a, const data::Value& b) {
  auto exact = [](const data::Value& v, Wide& out) {
    if (const auto* n = std::get_if<std::int64_t>(&v)) {
      // Scaling puts whole numbers and decimals in one unit: 3 becomes 30000, equal to a decimal
      // of 30000 units.
      out = static_cast<Wide>(*n) * data::Decimal::kScale;
      return true;
    }
    if (const auto* d = std::get_if<data::Decimal>(&v)) {
      out = d->units;
      return true;
    }
    return false;
  };
  Wide x = 0, y = 0;
  if (exact(a, x) && exact(b, y)) return Sign(x, y);
  // Reached when at least one side is a double.
  return Sign(data::ValueAsDouble(a), data::ValueAsDouble(b));
}

}  // namespace

int CompareValues(const data::Value& a, const data::Value& b, const data::CharacterSet& set) {
  if (IsNumber(a) && IsNumber(b)) return CompareNumbers(a, b);
  // Mixed numbers were handled above, so differing kinds here sort by their place in the variant.
  if (a.index() != b.index()) return Sign(a.index(), b.index());  // empty is index 0: first
  if (const auto* d = std::get_if<data::Date>(&a))
    return Sign(d->days, std::get<data::Date>(b).days);
  if (const auto* t = std::get_if<bool>(&a)) return Sign(*t, std::get<bool>(b));
  if (const auto* s = std::get_if<std::string>(&a)) {
    const std::string& other = std::get<std::string>(b);
    if (*s == other) return 0;
    const int order = QString::localeAwareCompare(DecodeText(set, *s), DecodeText(set, other));
    // The locale may rank different strings as equal; comparing the bytes then gives them a fixed
    // order.
    return order != 0 ? Sign(order, 0) : Sign(*s, other);
  }
  return 0;  // both empty
}

}  // namespace mirolet::grid
