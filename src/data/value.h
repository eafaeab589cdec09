#pragma once
// A single value as the data layer carries it between the server, fields and parameters.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace mirolet::data {

// An exact decimal as a fixed-point count of ten-thousandths: 12.34 is 123400.
struct Decimal {
  std::int64_t units = 0;
  static constexpr std::int64_t kScale = 10000;
  friend bool operator==(Decimal, Decimal) = default;
  double ToDouble() const { return static_cast<double>(units) / kScale; }
  // The server's exact decimal value * 10^scale in ten-thousandths: a finer scale is rounded
  // half away from zero; none when the result does not fit in 64 bits.
  static std::optional<Decimal> FromScaled(std::int64_t value, int scale);
};

// An SQL date without a time of day: days since 17 November 1858, the server's own count.
struct Date {
  std::int32_t days = 0;
  friend bool operator==(Date, Date) = default;
  friend auto operator<=>(Date, Date) = default;
  static Date FromYmd(int year, int month, int day);
  void ToYmd(int& year, int& month, int& day) const;
};

// Null, then integer (any width), double, decimal, date, boolean, text (bytes as stored).
using Value = std::variant<std::monostate, std::int64_t, double, Decimal, Date, bool, std::string>;

inline bool IsNull(const Value& v) {
  return std::holds_alternative<std::monostate>(v);
}

}  // namespace mirolet::data
