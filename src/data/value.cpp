#include "value.h"

#include <limits>

namespace mirolet::data {

std::optional<Decimal> Decimal::FromScaled(std::int64_t value, int scale) {
  // Worked on the magnitude, so that the lowest value has a counterpart to work on.
  const bool negative = value < 0;
  std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  constexpr std::uint64_t kLargest = std::numeric_limits<std::int64_t>::max();
  const std::uint64_t limit = negative ? kLargest + 1 : kLargest;
  const long long shift = 4LL + scale;  // powers of ten to multiply by (negative: divide by)
  if (shift > 0) {
    for (long long i = 0; i < shift && magnitude != 0; ++i) {
      if (magnitude > limit / 10) return std::nullopt;
      magnitude *= 10;
    }
  } else if (shift < 0) {
    // Every 64-bit magnitude is below half of 10^20: nothing is left of it at that scale.
    if (shift < -19) return Decimal{0};
    std::uint64_t divisor = 1;
    for (long long i = 0; i < -shift; ++i) divisor *= 10;
    const std::uint64_t remainder = magnitude % divisor;
    magnitude /= divisor;
    if (remainder >= divisor - remainder) ++magnitude;  // half or more: away from zero
  }
  if (magnitude > limit) return std::nullopt;
  // Unsigned to signed wraps (C++20), which gives the lowest value its sign without overflow.
  return Decimal{negative ? static_cast<std::int64_t>(0 - magnitude)
                          : static_cast<std::int64_t>(magnitude)};
}

// The civil-from-days conversion of the proleptic Gregorian calendar, shifted to the
// server's epoch (1858-11-17 is Modified Julian Day 0, 678881 days before 0000-03-01).
namespace {
constexpr std::int64_t kEpochShift = 678881;
}

Date Date::FromYmd(int year, int month, int day) {
  std::int64_t y = year - (month <= 2 ? 1 : 0);
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t mp = (month + 9) % 12;
  const std::int64_t doy = (153 * mp + 2) / 5 + day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return Date{static_cast<std::int32_t>(era * 146097 + doe - kEpochShift)};
}

void Date::ToYmd(int& year, int& month, int& day) const {
  std::int64_t z = days + kEpochShift;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

}  // namespace mirolet::data
