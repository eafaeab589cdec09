#include "data/value.h"

#include <chrono>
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

namespace {
// The server counts days from 17 November 1858 (Modified Julian Day 0).
constexpr std::chrono::sys_days kServerEpoch = std::chrono::year{1858} / 11 / 17;
}  // namespace

Date Date::FromYmd(int year, int month, int day) {
  // A day past the month's end counts on into the next month, so that a caller can tell an
  // impossible date by reading it back.
  const std::chrono::sys_days date = std::chrono::year{year} / month / 1;
  return Date{static_cast<std::int32_t>((date - kServerEpoch).count() + day - 1)};
}

void Date::ToYmd(int& year, int& month, int& day) const {
  const std::chrono::year_month_day date{kServerEpoch + std::chrono::days{days}};
  year = static_cast<int>(date.year());
  month = static_cast<int>(static_cast<unsigned>(date.month()));
  day = static_cast<int>(static_cast<unsigned>(date.day()));
}

}  // namespace mirolet::data
