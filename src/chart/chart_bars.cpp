#include "chart/chart_bars.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace mirolet::chart {

namespace {

std::uint64_t Size(std::int64_t value) {
  // The size of the most negative value too, which has no positive counterpart.
  return value < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(value)
                   : static_cast<std::uint64_t>(value);
}

}  // namespace

BarChoice ChooseBars(const std::vector<std::int64_t>& values, int mostBars) {
  BarChoice choice;
  const auto count = static_cast<int>(values.size());
  std::vector<int> order(values.size());
  std::iota(order.begin(), order.end(), 0);
  if (count <= mostBars) {
    choice.kept = std::move(order);
    return choice;
  }
  const int own = std::max(mostBars - 1, 0);
  // Only the largest few are put in order: a 95,000-row summary is not sorted whole.
  std::partial_sort(order.begin(), order.begin() + own, order.end(), [&](int a, int b) {
    const std::uint64_t sa = Size(values[static_cast<std::size_t>(a)]);
    const std::uint64_t sb = Size(values[static_cast<std::size_t>(b)]);
    return sa != sb ? sa > sb : a < b;
  });
  choice.kept.assign(order.begin(), order.begin() + own);
  std::sort(choice.kept.begin(), choice.kept.end());
  for (auto it = order.begin() + own; it != order.end(); ++it) {
    const std::int64_t value = values[static_cast<std::size_t>(*it)];
    // A sum past the range stops at its end instead of wrapping round to the other sign.
    if (__builtin_add_overflow(choice.othersSum, value, &choice.othersSum))
      choice.othersSum = value > 0 ? std::numeric_limits<std::int64_t>::max()
                                   : std::numeric_limits<std::int64_t>::min();
  }
  choice.othersCount = count - own;
  return choice;
}

}  // namespace mirolet::chart
