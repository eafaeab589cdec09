// A query's column storage across its blocks: values, nulls, edits and deletes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/field.h"

using namespace mirolet::data;

namespace {

// Enough rows to cross several value blocks, text blocks and null-flag words.
constexpr int kRows = 5000;

std::string TextOf(int row) {
  return "row " + std::to_string(row) + std::string(row % 40, 'x');
}

}  // namespace

TEST(Column, ValuesAndNullsSurviveAcrossBlocks) {
  Column numbers(FieldType::Integer), texts(FieldType::String), sums(FieldType::BCD);
  for (int row = 0; row < kRows; ++row) {
    if (row % 7 == 0) {
      numbers.AppendNull();
      texts.AppendNull();
      sums.AppendNull();
    } else {
      numbers.AppendInt32(row);
      const std::string text = TextOf(row);
      texts.AppendText(text.data(), text.size());
      sums.AppendInt64(row * 100LL);
    }
  }
  ASSERT_EQ(numbers.Size(), static_cast<std::size_t>(kRows));
  for (int row = 0; row < kRows; ++row) {
    const bool null = row % 7 == 0;
    ASSERT_EQ(numbers.IsNull(row), null) << row;
    ASSERT_EQ(texts.IsNull(row), null) << row;
    if (null) continue;
    ASSERT_EQ(numbers.Int32(row), row);
    ASSERT_EQ(texts.Text(row), TextOf(row));
    ASSERT_EQ(sums.Get(row), Value(Decimal{row * 100LL}));
  }
}

TEST(Column, EditsAndDeletesKeepEveryOtherRow) {
  Column texts(FieldType::String);
  std::vector<std::string> expected;
  for (int row = 0; row < kRows; ++row) {
    expected.push_back(TextOf(row));
    texts.AppendText(expected.back().data(), expected.back().size());
  }
  // An edit longer than a text block, one that empties a row, and deletes on both sides of
  // block boundaries.
  const std::string huge(70000, '\xA3');
  texts.Set(1234, huge);
  expected[1234] = huge;
  texts.Set(10, Value{});
  for (int row : {4999, 3000, 1024, 1023, 0}) {
    texts.Erase(row);
    expected.erase(expected.begin() + row);
  }
  ASSERT_EQ(texts.Size(), expected.size());
  for (std::size_t row = 0; row < expected.size(); ++row) {
    if (row == 9) {
      EXPECT_TRUE(texts.IsNull(row));
      continue;
    }
    ASSERT_FALSE(texts.IsNull(row)) << row;
    ASSERT_EQ(texts.Text(row), expected[row]) << row;
  }
  texts.Clear();
  EXPECT_EQ(texts.Size(), 0u);
}
