// How values read in cells.
#include <gtest/gtest.h>

#include <QLocale>

#include "grid/cell_text.h"

using namespace mirolet::grid;
using mirolet::data::Date;
using mirolet::data::Decimal;
using mirolet::data::Value;

TEST(CellText, EmptyValuesAreEmptyCells) {
  for (ColumnKind kind :
       {ColumnKind::Text, ColumnKind::Number, ColumnKind::Money, ColumnKind::Date})
    EXPECT_EQ(CellText(Value{}, kind), QString());
}

// Expected texts come from the same system locale, so the test holds on a machine with any
// currency format. Decimal{123450} is 12.345, and rounding it to the currency's places is left to
// the locale.
TEST(CellText, MoneyInTheSystemCurrencyFormat) {
  const QLocale system = QLocale::system();
  EXPECT_EQ(CellText(Decimal{123450}, ColumnKind::Money), system.toCurrencyString(12.345));
  EXPECT_EQ(CellText(-7.5, ColumnKind::Money), system.toCurrencyString(-7.5));
  EXPECT_EQ(CellText(std::int64_t{3}, ColumnKind::Money), system.toCurrencyString(3.0));
}

TEST(CellText, NumbersTextAndDates) {
  EXPECT_EQ(CellText(std::int64_t{-42}, ColumnKind::Number), "-42");
  // The stored text is Windows-1252, where the single byte E9 is é; read as UTF-8 it would be
  // malformed.
  EXPECT_EQ(CellText(std::string("Caf\xE9"), ColumnKind::Text), QStringLiteral("Café"));
  const Date date = Date::FromYmd(2024, 2, 29);
  EXPECT_EQ(CellText(date, ColumnKind::Date),
            QLocale::system().toString(QDate(2024, 2, 29), QLocale::ShortFormat));
  EXPECT_EQ(FromQDate(ToQDate(date)), date);
}

TEST(CellText, CheckBoxesReadYesOrNo) {
  EXPECT_EQ(CellText(true, ColumnKind::CheckBox), "Yes");
  EXPECT_EQ(CellText(false, ColumnKind::CheckBox), "No");
  // An empty value reads No here, unlike the kinds in EmptyValuesAreEmptyCells, whose loop leaves
  // CheckBox out.
  EXPECT_EQ(CellText(Value{}, ColumnKind::CheckBox), "No");
  EXPECT_EQ(CellText(std::int64_t{1}, ColumnKind::CheckBox), "Yes");
}
