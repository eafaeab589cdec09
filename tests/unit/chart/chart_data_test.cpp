// A chart's data taken from a grid's report: which columns, the values to the penny, the
// names asked for only for the bars, and the words for the Others bar.
#include <gtest/gtest.h>

#include <QLocale>

#include <cmath>
#include <string>
#include <vector>

#include "chart/chart_data.h"
#include "output/report_content.h"

using mirolet::chart::ChartData;
using mirolet::chart::ChartOf;
using mirolet::chart::UnitsOf;
using mirolet::chart::UnitsText;
using mirolet::figures::ColumnKind;
using mirolet::output::ReportContent;
namespace data = mirolet::data;

namespace {

// A fixed locale, so the pound signs, commas and brackets expected below do not depend on the
// machine's own settings.
const QLocale kBritish(QLocale::English, QLocale::UnitedKingdom);

// A report as a grid gives it: the account number first, then the name, then the figures;
// `source` numbers are the grid's own, not the order shown.
struct Report {
  // Runs parallel to `values`: both are indexed by row, and the row count comes from this one, so
  // every name needs a value beside it.
  std::vector<QString> names;
  std::vector<data::Value> values;
  int namesAsked = 0;

  // The callbacks hold `this`, so the Report must outlive the content it returns. They take the
  // position shown while ChartOf is given the source number: Balance has source 1 but stands at
  // position 3, so the chart has to translate one into the other.
  ReportContent Content(ColumnKind kind) {
    ReportContent content;
    content.columns = {{"Account", 60, true, ColumnKind::Number, 0},
                       {"Health Company", 190, false, ColumnKind::Text, 2},
                       {"Town", 100, false, ColumnKind::Text, 3},
                       {"Balance", 85, true, kind, 1}};
    content.rowCount = static_cast<int>(names.size());
    content.cell = [this](int row, int column) {
      if (column == 1) ++namesAsked;
      return column == 1 ? names[static_cast<std::size_t>(row)] : QString();
    };
    content.value = [this](int row, int column) {
      // Any other column answers with its row number, so a chart that read the wrong column would
      // show 0, 1, 2 and not the amounts.
      return column == 3 ? values[static_cast<std::size_t>(row)] : data::Value{std::int64_t{row}};
    };
    return content;
  }
};

}  // namespace

TEST(ChartOf, TheValueColumnAgainstTheFirstTextColumnShown) {
  Report report{{"Alpha Health", "Beta Care"}, {data::Decimal{400000}, -12.5}};
  const auto chart = ChartOf(report.Content(ColumnKind::Money), 1, kBritish);
  ASSERT_TRUE(chart.has_value());
  EXPECT_EQ(chart->title.toStdString(), "Chart of Balance by Health Company");
  ASSERT_EQ(chart->bars.size(), 2u);
  EXPECT_EQ(chart->bars[0].name.toStdString(), "Alpha Health");
  // Decimal counts ten-thousandths: 400000 is 40.00, or 4000 pennies. The second row holds a
  // double, and -12.5 becomes -1250 the same way.
  EXPECT_EQ(chart->bars[0].units, 4000);
  EXPECT_EQ(chart->bars[0].valueText.toStdString(), "£40.00");
  EXPECT_EQ(chart->bars[1].units, -1250);
  EXPECT_EQ(chart->bars[1].valueText.toStdString(), "(£12.50)");
  EXPECT_TRUE(chart->note.isEmpty());
}

TEST(ChartOf, NoChartOfATextColumnOrOfAColumnNotShown) {
  Report report{{"Alpha Health"}, {std::int64_t{1}}};
  // Source 2 is Health Company, a text column; 7 belongs to no column; in the last case Balance
  // itself is found but is of the Date kind.
  EXPECT_FALSE(ChartOf(report.Content(ColumnKind::Money), 2, kBritish).has_value()) << "text";
  EXPECT_FALSE(ChartOf(report.Content(ColumnKind::Money), 7, kBritish).has_value()) << "hidden";
  EXPECT_FALSE(ChartOf(report.Content(ColumnKind::Date), 1, kBritish).has_value()) << "date";
}

TEST(ChartOf, ManyRowsShareTheOthersBarAndOnlyBarsAreNamed) {
  Report report;
  for (int i = 1; i <= 1000; ++i) {
    report.names.push_back(QStringLiteral("Patient %1").arg(i));
    // Naming the alternative stores the int counter as a 64-bit whole number, whatever other kinds
    // a Value can hold.
    report.values.emplace_back(std::in_place_type<std::int64_t>, i);
  }
  const auto chart = ChartOf(report.Content(ColumnKind::Number), 1, kBritish);
  ASSERT_TRUE(chart.has_value());
  ASSERT_EQ(chart->bars.size(), 30u);
  // The 29 largest values are rows 972 to 1000. The smallest of them comes first, as in the grid,
  // and Others closes the list.
  EXPECT_EQ(chart->bars[0].name.toStdString(), "Patient 972");
  EXPECT_EQ(chart->bars[28].name.toStdString(), "Patient 1000");
  EXPECT_EQ(chart->bars[28].valueText.toStdString(), "1,000");
  EXPECT_EQ(chart->bars[29].name.toStdString(), "Others (971)");
  EXPECT_TRUE(chart->bars[29].others);
  // 971 * 972 / 2 = 471906.
  EXPECT_EQ(chart->bars[29].units, 471906) << "1 + 2 + ... + 971";
  EXPECT_EQ(chart->bars[29].valueText.toStdString(), "471,906");
  EXPECT_EQ(chart->othersCount, 971);
  EXPECT_EQ(chart->note.toStdString(),
            "1,000 rows: the 29 largest have a bar each; Others (971) is the sum of the rest.");
  // Others gets its name from the count of its rows, without a call for a cell.
  EXPECT_EQ(report.namesAsked, 29) << "a name is made only for a row that has its bar";
}

TEST(UnitsOf, ToThePennyTheGridShows) {
  struct Case {
    const char* what;
    data::Value value;
    ColumnKind kind;
    std::int64_t units;
  };
  // Cutting off instead of rounding would turn the first case into -3999. The second is -12500.5
  // pennies and goes away from zero to -12501; the third is 1234.49 and goes down. Whole numbers
  // are multiplied by 100 only in a Money column.
  const std::vector<Case> cases = {
      {"a calculated balance a hair off", -39.99999999999997, ColumnKind::Money, -4000},
      {"half a penny away from zero", data::Decimal{-1250050}, ColumnKind::Money, -12501},
      {"a decimal's spare places", data::Decimal{123449}, ColumnKind::Money, 1234},
      {"whole pounds", std::int64_t{25}, ColumnKind::Money, 2500},
      {"a count", std::int64_t{17}, ColumnKind::Number, 17},
      {"an empty cell", data::Value{}, ColumnKind::Money, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(UnitsOf(c.value, c.kind), c.units) << c.what;
}

TEST(UnitsText, AsTheGridWritesTheColumn) {
  EXPECT_EQ(UnitsText(123456789, ColumnKind::Money, kBritish).toStdString(), "£1,234,567.89");
  // A negative amount is bracketed and has no minus sign, and five pennies are padded to two
  // decimals.
  EXPECT_EQ(UnitsText(-5, ColumnKind::Money, kBritish).toStdString(), "(£0.05)");
  EXPECT_EQ(UnitsText(0, ColumnKind::Money, kBritish).toStdString(), "£0.00");
  EXPECT_EQ(UnitsText(12345, ColumnKind::Number, kBritish).toStdString(), "12,345");
}
