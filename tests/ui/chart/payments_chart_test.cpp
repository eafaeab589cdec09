// The payments summary's chart, opened from its grid as a person opens it, against the real
// server: one bar a company, the over-paid and owing sides of zero, the grid's filter and sort
// followed, Esc, Tab, and a new login closing it.
#include <gtest/gtest.h>

#include <QAbstractBarSeries>
#include <QAccessible>
#include <QApplication>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolTip>

#include "chart/chart_view.h"
#include "chart/chart_window.h"
#include "chart_input.h"
#include "grid/data_grid.h"
#include "grid/filter_header.h"
#include "insurance/company_accounts_window.h"
#include "insurance/main.h"
#include "mkpractice/schema.h"
#include "support/login_driver.h"
#include "support/main_window_fixture.h"
#include "support/test_database.h"
#include "support/ui_test_support.h"

using namespace mirolet;
using chart::ChartWindow;
using chart_test::BarNames;

namespace {

// Drives the payments summary and its chart window with clicks and keys, and reads the chart back
// by its bars' names. The suite shares one small practice whose balances are known by hand. Each
// test first runs ShowSummaryByName, which logs in, loads the four companies and sorts them by
// name; row and bar numbers used later, such as 2 for Delta Assure, hold only after that sort.
// Changes that arrive through the event loop are polled with WaitUntil rather than read at once.
constexpr const char* kName = "cxGrid1DBTableView1NAME";
constexpr const char* kBalance = "cxGrid1DBTableView1DBColumn3";
constexpr const char* kBalanced = "cxGrid1DBTableView1DBColumn2";

class PaymentsChart : public test::MainWindowTest<insurance::TfrmMain, &insurance::frmMain> {
 protected:
  // A balance is what was paid less what was charged: Alpha 40 - 40 = 0, Beta 12.50 - 25 = -12.50,
  // Gamma 30 - 10 = 20, Delta 60 - (100 + 50) = -90. Delta is the one with two treatments, and its
  // patient the one with a first name, which the drill-down's chart uses as the bar's label. Delta
  // is also inserted last but sorts third, so the order by name differs from the order of
  // insertion. Changing a row here changes the expected texts in the tests below.
  static void SetUpTestSuite() {
    practice_ = new mirolet::testing::TestDatabase("chart-payments");
    practice::CreatePracticeSchema(practice_->Admin());
    // Alpha balances, Beta and Delta owe (below zero), Gamma has paid more than it owed.
    for (const char* sql : {
             "insert into HEALTHCO (COMNUMBER, NAME) values (1, 'Alpha Health')",
             "insert into HEALTHCO (COMNUMBER, NAME) values (2, 'Beta Care')",
             "insert into HEALTHCO (COMNUMBER, NAME) values (3, 'Gamma Cover')",
             "insert into HEALTHCO (COMNUMBER, NAME) values (4, 'Delta Assure')",
             "insert into PATPER (ACCNUMBER, COMNUMBER) values (10, 1)",
             "insert into PATPER (ACCNUMBER, COMNUMBER) values (11, 2)",
             "insert into PATPER (ACCNUMBER, COMNUMBER) values (12, 3)",
             "insert into PATPER (ACCNUMBER, COMNUMBER, FIRST) values (13, 4, 'Dora')",
             "insert into PATTREAT (TREATID, ACCNUMBER, CHARGE, INVNUMBER) values (1, 10, 40, 100)",
             "insert into PAYMENT (PAYMENTID, ACCNUMBER, PAYAMOUNT, INVNUMBER) values (1, 10, "
             "40.00, 100)",
             "insert into PATTREAT (TREATID, ACCNUMBER, CHARGE, INVNUMBER) values (2, 11, 25, 200)",
             "insert into PAYMENT (PAYMENTID, ACCNUMBER, PAYAMOUNT, INVNUMBER) values (2, 11, "
             "12.50, 200)",
             "insert into PATTREAT (TREATID, ACCNUMBER, CHARGE, INVNUMBER) values (3, 12, 10, 300)",
             "insert into PAYMENT (PAYMENTID, ACCNUMBER, PAYAMOUNT, INVNUMBER) values (3, 12, "
             "30.00, 300)",
             "insert into PATTREAT (TREATID, ACCNUMBER, CHARGE, INVNUMBER) values (4, 13, 100, "
             "400)",
             "insert into PATTREAT (TREATID, ACCNUMBER, CHARGE, INVNUMBER) values (5, 13, 50, 401)",
             "insert into PAYMENT (PAYMENTID, ACCNUMBER, PAYAMOUNT, INVNUMBER) values (4, 13, "
             "60.00, 400)",
         })
      practice_->Execute(sql);
  }
  static void TearDownTestSuite() { delete practice_; }

  // File, "Log In...", the dialog answered, then "Retrieve data?" answered.
  void LogIn(const QString& retrieve) {
    test::LoginInput input;
    input.practice = QString::fromStdString(practice_->Path());
    auto answered = test::AnswerNextLogin(input);
    // Both answers are set up before the menu item is triggered, since the login dialog and the
    // question come up as a result of it. `retrieve` is the answer given to the question, "Yes" or
    // "No".
    auto box = test::AnswerNextMessageBox(retrieve);
    window_->LogIn1->trigger();
    ASSERT_TRUE(*answered);
    // The question may be answered only after trigger() has returned, so it is waited for, unlike
    // the login dialog.
    ASSERT_TRUE(test::WaitUntil([&] { return box->has_value(); }));
  }

  // Logged in, the rows sorted by company name (a click on its header).
  void ShowSummaryByName() {
    // Active, as a window manager makes the window a person works in.
    ASSERT_TRUE(test::ShowActive(*window_));
    ASSERT_NO_FATAL_FAILURE(LogIn("Yes"));
    ASSERT_EQ(window_->cxGrid1->RowCountShown(), 4);
    // The login's boxes have gone: the window is active again.
    ASSERT_TRUE(test::ShowActive(*window_));
    grid::FilterHeaderView* header = window_->cxGrid1->Header();
    const int name = window_->cxGrid1->ColumnIndex(kName);
    // The click goes to the header's viewport, where a scroll area takes its mouse events, at a
    // point 10 pixels inside the column's left edge. The order becomes Alpha, Beta, Delta, Gamma.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(name) + 10, header->height() / 2));
  }

  static mirolet::testing::TestDatabase* practice_;
};
mirolet::testing::TestDatabase* PaymentsChart::practice_ = nullptr;

// Copies a set's values out so that a whole side of the chart is compared at once. Comparing
// doubles exactly works here because 12.5, 20 and 90 have exact binary forms.
std::vector<double> Values(QBarSet* set) {
  std::vector<double> values;
  for (int i = 0; i < set->count(); ++i) values.push_back(set->at(i));
  return values;
}

}  // namespace

TEST_F(PaymentsChart, TheBalanceChartShowsEachCompanyOnItsSideOfZero) {
  ASSERT_NO_FATAL_FAILURE(ShowSummaryByName());
  ChartWindow* chart = chart_test::ChartFromMenu(*window_->cxGrid1, kBalance);
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->windowTitle(), "Chart of Balance by Health Company");
  EXPECT_EQ(chart->parentWidget(), window_.get()) << "owned by the summary's window";
  EXPECT_EQ(chart->windowModality(), Qt::NonModal);
  // A widget with a parent is a window of its own only if it has a window flag; without one the
  // chart would be drawn inside the summary.
  EXPECT_TRUE(chart->isWindow());
  EXPECT_EQ(chart_test::AccessibleName(*chart), "Chart of Balance by Health Company");
  EXPECT_EQ(QAccessible::queryAccessibleInterface(chart->View())->role(), QAccessible::Chart);
  EXPECT_EQ(BarNames(*chart), QStringList({"Alpha Health: £0.00", "Beta Care: (£12.50)",
                                           "Delta Assure: (£90.00)", "Gamma Cover: £20.00"}));
  EXPECT_FALSE(chart->Note()->isVisible()) << "no Others bar, nothing to say";
  chart_test::ShootScreen("payments-balance");

  // Owing below zero in a colour of its own; the over-paid above it.
  QAbstractBarSeries* series =
      qobject_cast<QAbstractBarSeries*>(chart->View()->chart()->series().front());
  ASSERT_NE(series, nullptr);
  // Both sets have an entry for each company, and the entry is 0 where the bar belongs to the
  // other side. Delta is 0 in `above` and -90 in `below`; Alpha, at exactly zero, is 0 in both.
  ASSERT_EQ(series->count(), 2);
  QBarSet* above = series->barSets().at(0);
  QBarSet* below = series->barSets().at(1);
  EXPECT_EQ(Values(above), (std::vector<double>{0, 0, 0, 20}));
  EXPECT_EQ(Values(below), (std::vector<double>{0, -12.5, -90, 0}));
  EXPECT_NE(above->color(), below->color());

  // The value axis reads as the grid's money does.
  const auto axes = chart->View()->chart()->axes(Qt::Vertical);
  ASSERT_EQ(axes.size(), 1);
  auto* values = qobject_cast<QCategoryAxis*>(axes.front());
  ASSERT_NE(values, nullptr);
  // Steps of 20 from -100 to 20 take in both the lowest balance, -90, and the highest, 20.
  EXPECT_EQ(values->categoriesLabels(), QStringList({"(£100.00)", "(£80.00)", "(£60.00)",
                                                     "(£40.00)", "(£20.00)", "£0.00", "£20.00"}));

  // A bar's tooltip place is where the bar is drawn: below zero for Delta.
  const QRect delta = chart->View()->BarRect(2);
  const QRect gamma = chart->View()->BarRect(3);
  // 90 against 20 is a ratio of 4.5, so asking for more than 4 leaves room for rounding to whole
  // pixels.
  EXPECT_GT(delta.height(), gamma.height() * 4) << "£90 against £20";
  // Screen y grows downwards, so the larger y is the lower bar.
  EXPECT_GT(delta.center().y(), gamma.center().y()) << "a debt hangs below the axis";

  // The mouse over Delta's bar: its tooltip says what the screen reader says.
  ASSERT_TRUE(test::WaitUntil([&] { return chart->isActiveWindow(); }));
  // The X server's own pointer, moved in two steps: the scene takes the first as the mouse
  // entering.
  for (const QPoint& at : {delta.center() - QPoint(0, 5), delta.center()}) {
    // The X server counts device pixels.
    const QPoint global = chart->View()->viewport()->mapToGlobal(at) * chart->devicePixelRatioF();
    // A nonzero result also covers xdotool not starting at all, so a missing tool fails here and
    // not as a tooltip that never came.
    ASSERT_EQ(QProcess::execute("xdotool", {"mousemove", QString::number(global.x()),
                                            QString::number(global.y())}),
              0);
    // Runs the event loop so that this move is delivered before the next one is made.
    QTest::qWait(50);
  }
  EXPECT_TRUE(test::WaitUntil([] { return QToolTip::isVisible(); }, 5000));
  EXPECT_EQ(QToolTip::text(), "Delta Assure: (£90.00)");
}

TEST_F(PaymentsChart, TheChartFollowsTheGridsFilterAndSort) {
  ASSERT_NO_FATAL_FAILURE(ShowSummaryByName());
  // QPointer turns null when the window is destroyed, so the waits below can test it before
  // reading the bars.
  QPointer<ChartWindow> chart = chart_test::ChartFromMenu(*window_->cxGrid1, kBalance);
  ASSERT_NE(chart, nullptr);
  ASSERT_EQ(BarNames(*chart).size(), 4);

  // Alpha is the only company that balances, so "No" leaves the other three, still in order of
  // name.
  ASSERT_NO_FATAL_FAILURE(chart_test::ChooseFilter(*window_->cxGrid1, kBalanced, "No"));
  const QStringList unbalanced = {"Beta Care: (£12.50)", "Delta Assure: (£90.00)",
                                  "Gamma Cover: £20.00"};
  EXPECT_TRUE(test::WaitUntil([&] { return chart && BarNames(*chart) == unbalanced; }))
      << BarNames(*chart).join(" | ").toStdString();

  // Sorted by balance, smallest first: the chart takes the grid's new order.
  grid::FilterHeaderView* header = window_->cxGrid1->Header();
  const int balance = window_->cxGrid1->ColumnIndex(kBalance);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(balance) + 10, header->height() / 2));
  // The order is by amount: -90, -12.50, 20. Sorted as text, "(£12.50)" would come before
  // "(£90.00)" and Beta would be first.
  const QStringList byBalance = {"Delta Assure: (£90.00)", "Beta Care: (£12.50)",
                                 "Gamma Cover: £20.00"};
  EXPECT_TRUE(test::WaitUntil([&] { return chart && BarNames(*chart) == byBalance; }))
      << BarNames(*chart).join(" | ").toStdString();
  EXPECT_EQ(chart->windowTitle(), "Chart of Balance by Health Company");
}

TEST_F(PaymentsChart, TheItemIsOnlyForMoneyAndCounts) {
  ASSERT_NO_FATAL_FAILURE(ShowSummaryByName());
  struct Case {
    const char* column;
    bool enabled;
  };
  for (const Case& c :
       {Case{kName, false}, Case{kBalanced, false}, Case{"cxGrid1DBTableView1NUMTREAT", true},
        Case{"cxGrid1DBTableView1TOTALPAY", true}, Case{kBalance, true}}) {
    chart_test::ClickCell(*window_->cxGrid1, c.column);
    bool enabled = false;
    // The texts come back as the result and the state of "Chart..." through `enabled`, which
    // starts as false so that an item never found does not pass for an enabled one.
    const QStringList items =
        chart_test::ChartItemAfterRightClick(*window_->cxGrid1, c.column, enabled);
    EXPECT_EQ(items.back(), "Chart...\tCtrl+Shift+H") << c.column;
    EXPECT_EQ(enabled, c.enabled) << c.column;
  }
  // On the name column its key does nothing either.
  chart_test::ClickCell(*window_->cxGrid1, kName);
  QTest::keyClick(window_->cxGrid1->View(), Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
  // There is no event to wait for when nothing should happen, so a fixed time is given for a chart
  // to appear before checking that none did.
  QTest::qWait(200);
  EXPECT_EQ(chart_test::OpenChart(*window_), nullptr);
  // On a count column it opens that column's chart.
  chart_test::ClickCell(*window_->cxGrid1, "cxGrid1DBTableView1NUMTREAT");
  QTest::keyClick(window_->cxGrid1->View(), Qt::Key_H, Qt::ControlModifier | Qt::ShiftModifier);
  ChartWindow* chart = chart_test::WaitForChart(*window_);
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->windowTitle(), "Chart of # Treatments by Health Company");
  // Counts are shown without a currency sign; Delta has 2 for its treatments 4 and 5.
  EXPECT_EQ(BarNames(*chart),
            QStringList({"Alpha Health: 1", "Beta Care: 1", "Delta Assure: 2", "Gamma Cover: 1"}));
}

TEST_F(PaymentsChart, EscClosesItAndTabReachesItsButtons) {
  ASSERT_NO_FATAL_FAILURE(ShowSummaryByName());
  QPointer<ChartWindow> chart = chart_test::ChartFromMenu(*window_->cxGrid1, kBalance);
  ASSERT_NE(chart, nullptr);
  ASSERT_TRUE(test::WaitUntil([&] { return chart->isActiveWindow(); }));
  EXPECT_EQ(QApplication::focusWidget(), chart->View()) << "the chart has the focus first";
  QStringList reached;
  // Five presses make a full round: four buttons, then back to the chart's view. The focus widget
  // is asked for again at each press because the last one moved it. Buttons are noted by their
  // text without the '&' that marks the shortcut letter, the view by its object name.
  for (int i = 0; i < 5; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    if (auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget()))
      reached << button->text().remove('&');
    else
      reached << QApplication::focusWidget()->objectName();
  }
  EXPECT_EQ(reached, QStringList({"Print...", "Save as Picture...", "Save as PDF...", "Close",
                                  "ChartView"}));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  // A null pointer shows that the window was destroyed and not merely hidden.
  EXPECT_TRUE(test::WaitUntil([&] { return chart.isNull(); })) << "Esc closes the window";
  EXPECT_TRUE(window_->isVisible());
}

TEST_F(PaymentsChart, ANewLoginClosesIt) {
  ASSERT_NO_FATAL_FAILURE(ShowSummaryByName());
  QPointer<ChartWindow> chart = chart_test::ChartFromMenu(*window_->cxGrid1, kBalance);
  ASSERT_NE(chart, nullptr);
  // With "No" no new rows are asked for, so the chart has to close because of the login itself and
  // not because of fresh data.
  ASSERT_NO_FATAL_FAILURE(LogIn("No"));
  EXPECT_TRUE(test::WaitUntil([&] { return chart.isNull(); }))
      << "the old practice's figures do not stay on show";
}

TEST_F(PaymentsChart, ADrillDownsGridOffersItsChartOverTheDrillDown) {
  ASSERT_NO_FATAL_FAILURE(ShowSummaryByName());
  chart_test::ClickCell(*window_->cxGrid1, kName, 2);  // Delta Assure
  QStringList bars;
  QString title;
  bool ownedByTheDrillDown = false;
  // The callback is set up before Return is pressed, because the drill-down is modal and the test
  // can act on it only from inside. Results are kept in the variables above and checked once the
  // dialog has gone.
  auto answered = test::OnNextModal<insurance::TfrmCompanyAccounts>(
      [&](insurance::TfrmCompanyAccounts* accounts) {
        // Shortcuts reach only the active window; without a window manager nobody activates
        // the drill-down but the test.
        accounts->activateWindow();
        ASSERT_TRUE(test::WaitUntil([&] { return accounts->isActiveWindow(); }));
        chart_test::ClickCell(*accounts->cxGrid1, "AccountsBalance");
        QTest::keyClick(accounts->cxGrid1->View(), Qt::Key_H,
                        Qt::ControlModifier | Qt::ShiftModifier);
        QPointer<ChartWindow> chart = chart_test::WaitForChart(*accounts);
        ASSERT_NE(chart, nullptr);
        // Title, bars and owner are read now, since Esc below destroys the chart.
        title = chart->windowTitle();
        bars = BarNames(*chart);
        ownedByTheDrillDown = chart->parentWidget() == accounts;
        QTest::keyClick(chart, Qt::Key_Escape);
        ASSERT_TRUE(test::WaitUntil([&] { return chart.isNull(); }));
        // Ends the modal drill-down once its chart has gone, so that control comes back to the
        // test.
        accounts->reject();
      });
  // Return acts on the current cell, which the click above put on Delta's row.
  QTest::keyClick(window_->cxGrid1->View(), Qt::Key_Return);
  ASSERT_TRUE(test::WaitUntil([&] { return *answered; }));
  EXPECT_TRUE(ownedByTheDrillDown);
  EXPECT_EQ(title, "Chart of Balance by First");
  // Dora's account is Delta's only one, so her bar carries the company's whole balance: 60 - 150 =
  // -90.
  EXPECT_EQ(bars, QStringList({"Dora: (£90.00)"}));
}
