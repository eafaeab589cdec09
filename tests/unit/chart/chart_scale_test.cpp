// The value axis's marks: round steps, zero among them, the bars inside.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "chart/chart_scale.h"

using mirolet::chart::AxisMarks;

TEST(AxisMarks, RoundStepsAroundZero) {
  struct Case {
    const char* what;
    std::int64_t lowest, highest;
    std::vector<std::int64_t> marks;
  };
  // The ends move outwards to whole steps: with a step of 1000, -1250 starts the axis at -2000.
  // Zero is marked even when no bar reaches it, as in the case from -1250 to -10, whose step of
  // 200 ends at 0.
  const std::vector<Case> cases = {
      {"all zero: one step up", 0, 0, {0, 1}},
      {"small counts", 0, 7, {0, 1, 2, 3, 4, 5, 6, 7}},
      {"counts to 23 by fives", 0, 23, {0, 5, 10, 15, 20, 25}},
      {"pennies to £40 by £10", 0, 4000, {0, 1000, 2000, 3000, 4000}},
      {"a debt below zero", -1250, 4000, {-2000, -1000, 0, 1000, 2000, 3000, 4000}},
      {"only debts", -1250, -10, {-1400, -1200, -1000, -800, -600, -400, -200, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(AxisMarks(c.lowest, c.highest), c.marks) << c.what;
}

TEST(AxisMarks, EveryBarInsideAndZeroMarked) {
  // These ranges check properties rather than exact marks: lopsided ones, one just short of a
  // round number, and one too large for 32 bits.
  for (const auto& [lowest, highest] : std::vector<std::pair<std::int64_t, std::int64_t>>{
           {-7, 3}, {0, 999'999}, {-123'456'789, 5}, {-1, 1}, {0, 4'000'000'000'000}}) {
    const std::vector<std::int64_t> marks = AxisMarks(lowest, highest);
    // Stops here if there are too few marks, since front() and back() below need a non-empty
    // vector.
    ASSERT_GE(marks.size(), 2u);
    EXPECT_LE(marks.size(), 9u) << lowest << ".." << highest;
    EXPECT_LE(marks.front(), lowest);
    EXPECT_GE(marks.back(), highest);
    EXPECT_NE(std::find(marks.begin(), marks.end(), 0), marks.end()) << lowest << ".." << highest;
    EXPECT_TRUE(std::is_sorted(marks.begin(), marks.end()));
  }
}
