// The sort order of raw values.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "grid/value_order.h"

using namespace mirolet::grid;
using mirolet::data::Date;
using mirolet::data::Decimal;
using mirolet::data::Value;

namespace {

// Uses CompareValues as a less-than test, so the comparison must be a consistent ordering. The
// stable sort leaves values that compare equal in the order they were given.
std::vector<Value> Sorted(std::vector<Value> values) {
  std::stable_sort(values.begin(), values.end(),
                   [](const Value& a, const Value& b) { return CompareValues(a, b) < 0; });
  return values;
}

}  // namespace

TEST(ValueOrder, NumbersByValueEmptyFirst) {
  const std::vector<Value> expected = {Value{}, std::int64_t{-3}, std::int64_t{2}, std::int64_t{10},
                                       std::int64_t{100}};
  EXPECT_EQ(
      Sorted({std::int64_t{100}, std::int64_t{2}, Value{}, std::int64_t{10}, std::int64_t{-3}}),
      expected);
}

// A decimal counts ten-thousandths, so 100000 units equal the whole number 10 and 100001 are just
// above it. In the last check 900719925474099 corresponds to 9007199254740990000 units, one less
// than the other side. That gap is lost if both are turned into doubles.
TEST(ValueOrder, MoneyByValueAcrossKinds) {
  EXPECT_LT(CompareValues(Decimal{90000}, Decimal{100000}), 0);  // 9 < 10
  EXPECT_LT(CompareValues(Decimal{-10000}, Decimal{0}), 0);
  EXPECT_EQ(CompareValues(Decimal{100000}, std::int64_t{10}), 0);
  EXPECT_GT(CompareValues(Decimal{100001}, std::int64_t{10}), 0);
  EXPECT_LT(CompareValues(9.99, Decimal{100000}), 0);
  // An empty value comes before every number tried here, even a hugely negative one, so it is not
  // treated as zero.
  EXPECT_LT(CompareValues(Value{}, -1e300), 0);
  // Exact even where a double could not tell them apart.
  EXPECT_LT(CompareValues(std::int64_t{900719925474099}, Decimal{9007199254740990001}), 0);
}

TEST(ValueOrder, DatesBooleansAndText) {
  EXPECT_LT(CompareValues(Date{10}, Date{11}), 0);
  EXPECT_LT(CompareValues(Value{}, Date{-5}), 0);
  EXPECT_LT(CompareValues(false, true), 0);
  EXPECT_LT(CompareValues(std::string("Adams"), std::string("Brown")), 0);
  EXPECT_EQ(CompareValues(std::string("same"), std::string("same")), 0);
  // A missing value and an empty text are different things, and the missing one comes first.
  EXPECT_LT(CompareValues(Value{}, std::string("")), 0);
  // Text is decoded first: "10" sorts before "9" as text, unlike the numbers.
  EXPECT_LT(CompareValues(std::string("10"), std::string("9")), 0);
  EXPECT_GT(CompareValues(std::int64_t{10}, std::int64_t{9}), 0);
}
