// Which rows get a bar of their own, and the Others bar's count and sum.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <numeric>
#include <vector>

#include "chart/chart_bars.h"

using mirolet::chart::BarChoice;
using mirolet::chart::ChooseBars;

namespace {

constexpr std::int64_t kMost = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kLeast = std::numeric_limits<std::int64_t>::min();

// Row i holds i + 1, so the expected rows and sums can be worked out by hand.
std::vector<std::int64_t> Rising(int count) {
  std::vector<std::int64_t> values(static_cast<std::size_t>(count));
  std::iota(values.begin(), values.end(), 1);
  return values;
}

// mostBars includes the Others bar when there is one, and kept holds row indexes, not values. Five
// rows with mostBars 4 therefore keep three and leave two for Others.
struct Case {
  const char* what;
  std::vector<std::int64_t> values;
  int mostBars;
  std::vector<int> kept;
  int othersCount;
  std::int64_t othersSum;
};

}  // namespace

TEST(ChooseBars, KeepsTheLargestBySizeInTheGridsOrder) {
  // In the last two cases row 0 wins the tie and the rest would overflow: kMost + 1 has to stay at
  // kMost, and kLeast - 1 at kLeast.
  const std::vector<Case> cases = {
      {"no rows", {}, 30, {}, 0, 0},
      {"fewer rows than bars: every row, as given", {5, -3, 9}, 30, {0, 1, 2}, 0, 0},
      {"as many rows as bars: no Others", Rising(4), 4, {0, 1, 2, 3}, 0, 0},
      {"one row too many: the two smallest share a bar", Rising(5), 4, {2, 3, 4}, 2, 1 + 2},
      {"a debt counts by its size", {10, -500, 20, 30, 1}, 3, {1, 3}, 3, 10 + 20 + 1},
      {"kept in the grid's order, not by size", {1, 90, 2, 80, 3, 70}, 4, {1, 3, 5}, 3, 6},
      {"ties go to the row shown first", {7, 7, 7, 7, 7}, 3, {0, 1}, 3, 21},
      {"equal debt and credit: the first shown", {-4, 4, 1, 1}, 2, {0}, 3, 6},
      {"the Others sum keeps its sign", {100, -1, -2, -3}, 2, {0}, 3, -6},
      {"an Others sum past the range stops at its end", {kMost, kMost, 1}, 2, {0}, 2, kMost},
      {"and past its other end too", {kLeast, kLeast, -1}, 2, {0}, 2, kLeast},
  };
  for (const Case& c : cases) {
    const BarChoice choice = ChooseBars(c.values, c.mostBars);
    EXPECT_EQ(choice.kept, c.kept) << c.what;
    EXPECT_EQ(choice.othersCount, c.othersCount) << c.what;
    EXPECT_EQ(choice.othersSum, c.othersSum) << c.what;
  }
}

TEST(ChooseBars, ThirtyBarsAtMostByDefault) {
  const BarChoice choice = ChooseBars(Rising(1000));
  // Thirty bars are 29 rows plus Others. The largest values, 972 to 1000, sit in rows 971 to 999.
  // The assertion stops the test before front() and back() could touch an empty vector.
  ASSERT_EQ(choice.kept.size(), 29u);
  EXPECT_EQ(choice.kept.front(), 971);
  EXPECT_EQ(choice.kept.back(), 999);
  EXPECT_EQ(choice.othersCount, 971);
  EXPECT_EQ(choice.othersSum, 971 * 972 / 2) << "1 + 2 + ... + 971";
}

// The size of the lowest value, 2^63, is one more than the highest int64, so it cannot be found by
// negating within that type. Row 2 must still beat row 1.
TEST(ChooseBars, TheMostNegativeValueIsTheLargest) {
  const std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
  const BarChoice choice = ChooseBars({1, std::numeric_limits<std::int64_t>::max(), lowest}, 2);
  EXPECT_EQ(choice.kept, std::vector<int>{2});
}
