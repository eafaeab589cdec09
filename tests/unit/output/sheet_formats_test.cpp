// Spreadsheet number formats built from locales and footer patterns, and CSV's plain numbers
// and dates.
#include <gtest/gtest.h>

#include <QLocale>

#include "output/csv_writer.h"
#include "output/sheet_formats.h"

using namespace mirolet::output;
using mirolet::data::Date;
using mirolet::data::Decimal;
using mirolet::data::Value;
using mirolet::figures::ColumnKind;

namespace {

struct LocaleCase {
  const char* locale;
  const char* money;
  const char* date;
};

}  // namespace

TEST(SheetFormats, MoneyAndDatesFollowTheLocale) {
  // Qt's own locale data (CLDR): the negative forms are the ones the grid's cells show.
  const LocaleCase cases[] = {
      {"en_GB", "£#,##0.00;(£#,##0.00)", "dd/mm/yyyy"},
      {"en_US", "$#,##0.00;($#,##0.00)", "m/d/yy"},
      // A non-breaking space is quoted: not every reader shows it bare.
      {"de_DE", "#,##0.00\"\u00A0€\";-#,##0.00\"\u00A0€\"", "dd.mm.yy"},
      {"de_CH", "#,##0.00\"\u00A0CHF\";-#,##0.00\"\u00A0CHF\"", "dd.mm.yy"},
      {"nl_NL", "\"€\u00A0\"#,##0.00;\"(€\u00A0\"#,##0.00)", "dd-mm-yyyy"},
      {"ja_JP", "￥#,##0;(￥#,##0)", "yyyy/mm/dd"},
  };
  for (const LocaleCase& c : cases) {
    SCOPED_TRACE(c.locale);
    const QLocale locale(QString::fromLatin1(c.locale));
    EXPECT_EQ(MoneyNumberFormat(locale).toStdString(), c.money);
    EXPECT_EQ(DateNumberFormat(locale).toStdString(), c.date);
  }
}

TEST(SheetFormats, MoneyWithoutGroupingAndDatesWithWordsAndQuotedText) {
  // The C locale writes 1234.50 without a group separator.
  EXPECT_EQ(MoneyNumberFormat(QLocale::c()).toStdString(), "0.00;-0.00");
  EXPECT_EQ(DateNumberFormat(QLocale::c()).toStdString(), "d mmm yyyy");
}

TEST(SheetFormats, FooterPatternsBecomeFormatsThatReadAsTheFooter) {
  const std::pair<const char*, const char*> cases[] = {
      {"Count = 0", "\"Count = \"0;-\"Count = \"0"},
      {"Total = £0.00", "\"Total = £\"0.00;-\"Total = £\"0.00"},
      {"Balance = £0.00", "\"Balance = £\"0.00;-\"Balance = £\"0.00"},
      {"£0.00", "£0.00;-£0.00"},
      {"#.## left", "#.##\" left\";-#.##\" left\""},
      {"Say \"0\"", R"("Say "\"0\";-"Say "\"0\")"},
      {"None", "\"None\";-\"None\""},
  };
  for (const auto& [pattern, format] : cases) {
    SCOPED_TRACE(pattern);
    EXPECT_EQ(FooterNumberFormat(QString::fromUtf8(pattern)).toStdString(), format);
  }
}

TEST(CsvValues, PlainNumbersAndIsoDates) {
  struct Case {
    Value value;
    ColumnKind kind;
    const char* expected;
  };
  const Case cases[] = {
      {std::int64_t{0}, ColumnKind::Number, "0"},
      {std::int64_t{-1234567}, ColumnKind::Number, "-1234567"},
      {std::int64_t{12}, ColumnKind::Money, "12.00"},
      // Exact decimals as stored, trailing zeros dropped down to money's two places.
      {Decimal{123400}, ColumnKind::Money, "12.34"},
      {Decimal{123456}, ColumnKind::Money, "12.3456"},
      {Decimal{-5000}, ColumnKind::Money, "-0.50"},
      {Decimal{-5000}, ColumnKind::Number, "-0.5"},
      {Decimal{100000}, ColumnKind::Number, "10"},
      // Doubles to 15 significant digits, never in exponent form.
      {25.5, ColumnKind::Money, "25.50"},
      {0.1 + 0.2, ColumnKind::Money, "0.30"},
      {1e20, ColumnKind::Number, "100000000000000000000"},
      {1.5e-7, ColumnKind::Number, "0.00000015"},
      {Date::FromYmd(2024, 3, 1), ColumnKind::Date, "2024-03-01"},
      {Date::FromYmd(812, 12, 31), ColumnKind::Date, "0812-12-31"},
      // Nothing, and values of another type, are the caller's to write as shown.
      {std::monostate{}, ColumnKind::Money, ""},
      {std::string("x"), ColumnKind::Number, ""},
      {std::int64_t{3}, ColumnKind::Date, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(PlainValue(c.value, c.kind).toStdString(), c.expected);
  }
}
