// A result column read into a field when its descriptor and its buffer disagree: nothing is
// read past the length the column gives.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/detail/result_column.h"
#include "data/error.h"

using namespace mirolet::data;

namespace {

const std::string kPrefix = "IBQuery1: ";

// A column over a buffer of `bytes`: the buffer may hold more than the column says.
struct ColumnOver {
  ColumnOver(short type, short length, std::string bytes) : buffer(std::move(bytes)) {
    var.sqltype = type;
    var.sqllen = length;
    var.sqldata = buffer.data();
    var.sqlind = &indicator;
  }
  std::string buffer;
  short indicator = 0;
  XSQLVAR var{};
};

}  // namespace

TEST(ResultColumn, VaryingTextReadsNoMoreThanTheColumnHolds) {
  // The length word says 10; the column holds 3; what lies behind them is not the value.
  ColumnOver column(SQL_VARYING + 1, 3, std::string("\x0a\x00", 2) + "abcBEHIND!");
  const FieldDef def{.name = "NAME", .size = 3};
  EXPECT_EQ(ReadResultValue(column.var, def, kPrefix), Value(std::string("abc")));
  Column values(FieldType::String);
  AppendResultValue(column.var, def, kPrefix, values);
  EXPECT_EQ(values.Get(0), Value(std::string("abc")));
}

TEST(ResultColumn, ALengthThatDoesNotSuitTheTypeIsATypeMismatch) {
  // Each column's buffer is eight bytes, more than any of them says it has.
  const std::string eight("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
  struct Case {
    short type;
    short length;
    FieldType field;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {SQL_SHORT, 1, FieldType::SmallInt, "SmallInt"},
      {SQL_LONG, 2, FieldType::Integer, "Integer"},
      {SQL_INT64, 4, FieldType::LargeInt, "LargeInt"},
      {SQL_FLOAT, 2, FieldType::Float, "Float"},
      {SQL_DOUBLE, 4, FieldType::Float, "Float"},
      {SQL_TYPE_DATE, 2, FieldType::Date, "Date"},
      {SQL_TYPE_TIME, 3, FieldType::Time, "Time"},
      {SQL_TIMESTAMP, 4, FieldType::DateTime, "DateTime"},
      {SQL_BOOLEAN, 0, FieldType::Boolean, "Boolean"},
      {SQL_TEXT, -1, FieldType::String, "String"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    ColumnOver column(c.type, c.length, eight);
    EXPECT_EQ(ResultType(column.var), FieldType::Unknown);
    try {
      CheckResultColumn(FieldDef{.name = "F", .type = c.field}, column.var, kPrefix);
      ADD_FAILURE() << "the field took the column";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()), std::string("IBQuery1: Type mismatch for field 'F', "
                                                   "expecting: ") +
                                           c.expected + " actual: Unknown");
    }
    // A query's own field, made after the column, reads it as empty.
    EXPECT_EQ(
        ReadResultValue(column.var, FieldDef{.name = "F", .type = FieldType::Unknown}, kPrefix),
        Value{});
  }
}

namespace {

// A CHAR column's buffer as the server fills it: the value padded with blanks to the column's
// length in bytes.
struct FixedTextCase {
  const char* name;
  short set;  // the column's sub-type: its character set's number
  short bytes;
  std::string buffer;  // the column's bytes, then what lies behind them
  std::string value;   // as the field reads it
};

void PrintTo(const FixedTextCase& c, std::ostream* os) {
  *os << c.name;
}

class FixedText : public ::testing::TestWithParam<FixedTextCase> {};

std::string Blanks(std::size_t n) {
  return std::string(n, ' ');
}

}  // namespace

TEST_P(FixedText, ReadsNoPaddingBeyondTheColumnsLengthInCharacters) {
  const FixedTextCase& c = GetParam();
  ColumnOver column(SQL_TEXT + 1, c.bytes, c.buffer);
  column.var.sqlsubtype = c.set;
  const FieldDef def{.name = "SUBJECT", .size = 100};
  // Both ways a value is read: a fetched row appended, and a row read again after a post.
  EXPECT_EQ(ReadResultValue(column.var, def, kPrefix), Value(c.value));
  Column values(FieldType::String);
  AppendResultValue(column.var, def, kPrefix, values);
  EXPECT_EQ(values.Get(0), Value(c.value));
}

INSTANTIATE_TEST_SUITE_P(
    Sets, FixedText,
    ::testing::Values(
        // UTF8 CHAR(n) comes as 4n bytes, of which the blanks past n characters are padding.
        FixedTextCase{"Utf8Short", 4, 12, "\xC3\xA9" + Blanks(10), "\xC3\xA9" + Blanks(2)},
        FixedTextCase{"Utf8FullOfTwoByteLetters", 4, 12, "\xC3\xA9\xC3\xA8\xC5\x82" + Blanks(6),
                      "\xC3\xA9\xC3\xA8\xC5\x82"},
        FixedTextCase{"Utf8FourByteLettersFillingTheColumn", 4, 8,
                      "\xF0\x9F\x98\x80\xF0\x9F\x98\x81", "\xF0\x9F\x98\x80\xF0\x9F\x98\x81"},
        FixedTextCase{"Utf8Blank", 4, 12, Blanks(12), Blanks(3)},
        FixedTextCase{"Utf8BytesBehindTheColumnUnread", 4, 8, "ab" + Blanks(6) + "BEHIND", "ab"},
        // UNICODE_FSS CHAR(2) comes as 6 bytes; the server lets it hold six ASCII letters, so
        // only blanks are padding.
        FixedTextCase{"UnicodeFssShort", 3, 6, "\xC5\x81" + Blanks(4), "\xC5\x81" + Blanks(1)},
        FixedTextCase{"UnicodeFssMoreLettersThanCharacters", 3, 6, "abcd" + Blanks(2), "abcd"},
        // Single-byte sets: the padding already ends at the column's length.
        FixedTextCase{"Win1252", 53, 4, "\xE8" + Blanks(3), "\xE8" + Blanks(3)},
        FixedTextCase{"None", 0, 4, "ab" + Blanks(2), "ab" + Blanks(2)}),
    [](const auto& info) { return std::string(info.param.name); });
