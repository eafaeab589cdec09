#pragma once
// Which rows of a grid get a bar of their own. A chart stays readable up to 30 bars: when
// there are more rows, the 29 largest by size (a debt as large as a credit) keep their bars in
// the grid's order, and the rest are summed into one last bar, "Others (N)". Values are whole
// units of what the grid shows (pennies, or ones for counts), so that the sum is exact.

#include <cstdint>
#include <vector>

namespace mirolet::chart {

inline constexpr int kMostBars = 30;

struct BarChoice {
  std::vector<int> kept;  // positions in the values given, in their order
  int othersCount = 0;    // rows in the Others bar; 0: there is no such bar
  std::int64_t othersSum = 0;
};

// Ties of size go to the row shown first.
BarChoice ChooseBars(const std::vector<std::int64_t>& values, int mostBars = kMostBars);

}  // namespace mirolet::chart
