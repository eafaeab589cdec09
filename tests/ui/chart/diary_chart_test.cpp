// The diary statistics' appointments chart over a practice of 1,000 patients: the 29 largest
// with a bar each, the rest summed into "Others (N)", the sum equal to the rest of the grid's
// figures.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QLabel>
#include <QLocale>
#include <QTableView>

#include <algorithm>
#include <functional>
#include <numeric>

#include "chart/chart_window.h"
#include "chart_input.h"
#include "diarystats/main.h"
#include "grid/data_grid.h"
#include "mkpractice/generator.h"
#include "mkpractice/schema.h"
#include "support/login_driver.h"
#include "support/main_window_fixture.h"
#include "support/test_database.h"
#include "support/ui_test_support.h"

using namespace mirolet;

namespace {

// Opens the appointments chart and checks it against figures worked out again from the grid's
// cells. The suite's setup fills one practice, LogIn loads it into the window, and Cell reads back
// the text the grid shows. The bars' names are compared with the cells as text, and numbers are
// read and written in the British locale, so both sides must agree on digit grouping.
constexpr const char* kAppointments = "cxGrid1DBTableView1NUMAPPT";
constexpr const char* kFirst = "cxGrid1DBTableView1DBColumn1";

class DiaryChart : public test::MainWindowTest<diarystats::TfrmMain, &diarystats::frmMain> {
 protected:
  static void SetUpTestSuite() {
    practice_ = new mirolet::testing::TestDatabase("chart-diary");
    practice::CreatePracticeSchema(practice_->Admin());
    practice::PracticeOptions options;
    options.patients = 1000;
    practice::FillPractice(practice_->Admin(), options);
  }
  static void TearDownTestSuite() { delete practice_; }

  // The answer is set up before the menu item is triggered, because the dialog must be over when
  // trigger() returns. A failed ASSERT leaves only this helper, so the caller wraps it in
  // ASSERT_NO_FATAL_FAILURE to stop too.
  void LogIn() {
    test::LoginInput input;
    input.practice = QString::fromStdString(practice_->Path());
    auto answered = test::AnswerNextLogin(input);
    window_->LogIn1->trigger();
    ASSERT_TRUE(*answered);
  }

  QString Cell(int row, const char* column) const {
    QAbstractItemModel* model = window_->cxGrid1->View()->model();
    return model->index(row, window_->cxGrid1->ColumnIndex(column)).data().toString();
  }

  static mirolet::testing::TestDatabase* practice_;
};
mirolet::testing::TestDatabase* DiaryChart::practice_ = nullptr;

}  // namespace

TEST_F(DiaryChart, AThousandPatientsAreTwentyNineBarsAndOthers) {
  ASSERT_NO_FATAL_FAILURE(LogIn());
  const int rows = window_->cxGrid1->RowCountShown();
  ASSERT_GE(rows, 900) << "most of the 1,000 patients have appointments";

  // What the grid shows, read from its cells.
  const QLocale british(QLocale::English, QLocale::UnitedKingdom);
  std::vector<long long> counts;
  QStringList shown;
  for (int row = 0; row < rows; ++row) {
    // toLongLong gives 0 for text it cannot read, so an empty cell adds nothing to the total.
    counts.push_back(british.toLongLong(Cell(row, kAppointments)));
    shown << Cell(row, kFirst) + ": " + Cell(row, kAppointments);
  }
  std::vector<long long> largest = counts;
  std::sort(largest.begin(), largest.end(), std::greater<>());
  const long long total = std::accumulate(counts.begin(), counts.end(), 0LL);
  // Summing 29 entries, and reading largest[29] further down, needs at least 30 rows; the check
  // for 900 above guarantees them.
  const long long kept = std::accumulate(largest.begin(), largest.begin() + 29, 0LL);

  chart::ChartWindow* chart = chart_test::ChartFromMenu(*window_->cxGrid1, kAppointments);
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->windowTitle(), "Chart of # appointments by First");
  chart_test::ShootScreen("diary-appointments");
  const QStringList bars = chart_test::BarNames(*chart);
  ASSERT_EQ(bars.size(), 30);
  EXPECT_EQ(
      bars.back(),
      QString("Others (%1): %2").arg(british.toString(rows - 29), british.toString(total - kept)))
      << "the Others bar sums every row without a bar of its own";
  // The 29 are rows of the grid, in its order, none smaller than any row summed into Others.
  int at = -1;
  for (int i = 0; i < 29; ++i) {
    // The search starts after the last match, so two patients with the same first name and count
    // must match two different rows. A bar that is not found gives -1 and fails the next line.
    const int found = static_cast<int>(shown.indexOf(bars[i], at + 1));
    EXPECT_GT(found, at) << bars[i].toStdString() << " in the grid's order";
    at = found;
    const long long value = british.toLongLong(bars[i].section(": ", -1));
    // largest[29] is the thirtieth largest count, the highest left for Others; an equal value
    // passes, since either of two tied rows may get the bar.
    EXPECT_GE(value, largest[29]) << bars[i].toStdString();
  }
  EXPECT_TRUE(chart->Note()->isVisible());
  EXPECT_EQ(chart->Note()->text(),
            QString("%1 rows: the 29 largest have a bar each; Others (%2) is the sum of the rest.")
                .arg(british.toString(rows), british.toString(rows - 29)));
}
