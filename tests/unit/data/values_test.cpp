/*
 * Checks the values behind fields: dates kept as a day count, conversion to a field's type, text
 * written back, and the message of a refused conversion. Decimal counts ten-thousandths, so 12.34
 * is Decimal{123400} and -0.01 is Decimal{-100}.
 */
#include <gtest/gtest.h>

#include "data/error.h"
#include "data/field.h"
#include "data/value.h"

using namespace mirolet::data;

TEST(Dates, ServerDayCountRoundTrips) {
  EXPECT_EQ(Date::FromYmd(1858, 11, 17).days, 0);
  EXPECT_EQ(Date::FromYmd(2000, 3, 1).days, 51604);
  // Negative counts are days before 17 November 1858; -100000 reaches back to 1585.
  for (int days : {-1, 0, 1, 51604, 60000, 73000, -100000}) {
    int y = 0, m = 0, d = 0;
    Date{days}.ToYmd(y, m, d);
    EXPECT_EQ(Date::FromYmd(y, m, d).days, days);
  }
}

TEST(Conversions, TextAndNumbersIntoFieldTypes) {
  EXPECT_EQ(ConvertValue(std::string("12.34"), FieldType::BCD, "F"), Value(Decimal{123400}));
  EXPECT_EQ(ConvertValue(std::string("-0.01"), FieldType::BCD, "F"), Value(Decimal{-100}));
  EXPECT_EQ(ConvertValue(std::string("2026-12-12"), FieldType::Date, "F"),
            Value(Date::FromYmd(2026, 12, 12)));
  EXPECT_EQ(ConvertValue(std::int64_t{7}, FieldType::Integer, "F"), Value(std::int64_t{7}));
  // An empty value stays empty and does not turn into zero.
  EXPECT_EQ(ConvertValue(Value{}, FieldType::Integer, "F"), Value{});
  // 123450 ten-thousandths are 12.3450; the trailing zero is dropped.
  EXPECT_EQ(ValueAsString(Decimal{123450}), "12.345");
  EXPECT_EQ(ValueAsString(Decimal{-5000}), "-0.5");
  EXPECT_EQ(ValueAsString(Date::FromYmd(2026, 1, 2)), "2026-01-02");
}

// The refused values are near misses: 5000000000 fits 64 bits but not 32, 30 February is well
// formed but no day, and 1.23456 has a fifth decimal, which is refused, not rounded.
TEST(Conversions, RefusedValuesNameTheField) {
  struct Case {
    Value value;
    FieldType type;
    const char* message;
  } cases[] = {
      {std::int64_t{5000000000}, FieldType::Integer,
       "5000000000 is not a valid value for field 'NUMAPPT'. The allowed range is -2147483648 "
       "to 2147483647"},
      {std::string("abc"), FieldType::Integer,
       "'abc' is not a valid integer value for field 'NUMAPPT'"},
      {std::string("2026-02-30"), FieldType::Date,
       "'2026-02-30' is not a valid date for field 'NUMAPPT'"},
      {std::string("1.23456"), FieldType::BCD,
       "'1.23456' is not a valid BCD value for field 'NUMAPPT'"},
  };
  for (const Case& c : cases) {
    try {
      ConvertValue(c.value, c.type, "NUMAPPT");
      ADD_FAILURE() << c.message;
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}
