#pragma once
// The value axis's marks: round steps (1, 2 or 5 times a power of ten, in whole units of what
// the grid shows) from below the lowest bar to above the highest, zero always among them, so
// that bars below zero stand under a mark of their own.

#include <cstdint>
#include <vector>

namespace mirolet::chart {

// At most about `mostMarks` marks, ascending; at least two.
std::vector<std::int64_t> AxisMarks(std::int64_t lowest, std::int64_t highest, int mostMarks = 8);

}  // namespace mirolet::chart
