/*
 * Chooses the marks of a value axis. The range is widened to take in zero, then steps of 1, 2, 5,
 * 10, 20 and so on are tried until one fits.
 */
#include "chart/chart_scale.h"

#include <algorithm>

namespace mirolet::chart {

namespace {

// Division cuts towards zero, so negatives need one step more: -7 to a step of 5 gives -10.
std::int64_t FloorTo(std::int64_t value, std::int64_t step) {
  const std::int64_t q = value / step;
  return (value % step != 0 && value < 0 ? q - 1 : q) * step;
}

std::int64_t CeilTo(std::int64_t value, std::int64_t step) {
  const std::int64_t q = value / step;
  return (value % step != 0 && value > 0 ? q + 1 : q) * step;
}

}  // namespace

std::vector<std::int64_t> AxisMarks(std::int64_t lowest, std::int64_t highest, int mostMarks) {
  lowest = std::min<std::int64_t>(lowest, 0);
  highest = std::max<std::int64_t>(highest, 0);
  if (lowest == highest) highest = 1;
  const int spaces = std::max(mostMarks - 1, 1);
  // The smallest round step that spans the range in the spaces there are.
  std::int64_t step = 1;
  // For -1250 to 4000 in 7 spaces, 500 needs 11 and 1000 needs 6, so the marks run from -2000 to
  // 4000.
  for (std::int64_t power = 1;; power *= 10) {
    bool found = false;
    for (const std::int64_t m : {1, 2, 5}) {
      step = m * power;
      if (CeilTo(highest, step) / step - FloorTo(lowest, step) / step <= spaces) {
        found = true;
        break;
      }
    }
    // Stops before the next powers could overflow.
    if (found || power > INT64_MAX / 100) break;
  }
  std::vector<std::int64_t> marks;
  for (std::int64_t mark = FloorTo(lowest, step);; mark += step) {
    marks.push_back(mark);
    if (mark >= highest) break;
  }
  return marks;
}

}  // namespace mirolet::chart
