// Sums over the rows shown keep their field's kind.
#include <gtest/gtest.h>

#include <limits>

#include "figures/summary.h"

using namespace mirolet::figures;
using mirolet::data::Date;
using mirolet::data::Decimal;
using mirolet::data::Value;

// No value is kept apart from a sum of zero, both before the first Add and after empty values
// alone.
TEST(Summary, NothingOrOnlyEmptyValuesIsNoValue) {
  SumAccumulator sum;
  EXPECT_TRUE(std::holds_alternative<std::monostate>(sum.Result()));
  sum.Add(Value{});
  sum.Add(Value{});
  EXPECT_TRUE(std::holds_alternative<std::monostate>(sum.Result()));
}

TEST(Summary, DecimalsAddExactly) {
  SumAccumulator sum;
  for (int i = 0; i < 10; ++i) sum.Add(Decimal{1000});  // 0.10 ten times
  // An empty value amid the decimals changes neither the sum nor its kind: 10 * 1000 - 2500 = 7500
  // ten-thousandths, or 0.75.
  sum.Add(Value{});
  sum.Add(Decimal{-2500});
  ASSERT_TRUE(std::holds_alternative<Decimal>(sum.Result()));
  EXPECT_EQ(std::get<Decimal>(sum.Result()).units, 7500);
}

TEST(Summary, DoublesAddAsDoubles) {
  SumAccumulator sum;
  sum.Add(0.1);
  sum.Add(0.2);
  ASSERT_TRUE(std::holds_alternative<double>(sum.Result()));
  // Compared exactly: the double sum of 0.1 and 0.2 is not the double 0.3, so rounding on the way
  // would fail here.
  EXPECT_EQ(std::get<double>(sum.Result()), 0.1 + 0.2);
}

TEST(Summary, WholeNumbersStayWhole) {
  SumAccumulator sum;
  sum.Add(std::int64_t{3});
  sum.Add(std::int64_t{-5});
  ASSERT_TRUE(std::holds_alternative<std::int64_t>(sum.Result()));
  EXPECT_EQ(std::get<std::int64_t>(sum.Result()), -2);
}

// Text is not parsed and true does not count as 1, so the sum stays without a value.
TEST(Summary, OtherValuesAreSkipped) {
  SumAccumulator sum;
  sum.Add(std::string("12"));
  sum.Add(Date{5});
  sum.Add(true);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(sum.Result()));
}

TEST(Summary, OverflowGoesOnInDoubles) {
  SumAccumulator whole;
  whole.Add(std::numeric_limits<std::int64_t>::max());
  whole.Add(std::int64_t{10});
  ASSERT_TRUE(std::holds_alternative<double>(whole.Result()));
  // Adding 10 to the largest 64-bit integer cannot be held in one, so the result changes its kind
  // to double.
  EXPECT_GT(std::get<double>(whole.Result()), 9.2e18);

  SumAccumulator exact;
  exact.Add(Decimal{std::numeric_limits<std::int64_t>::max() - 1});
  exact.Add(Decimal{10});
  ASSERT_TRUE(std::holds_alternative<double>(exact.Result()));
  // The double is the amount, not its ten-thousandths: about 9.22e18 units are 9.22e14.
  EXPECT_GT(std::get<double>(exact.Result()), 9.2e14);
}
