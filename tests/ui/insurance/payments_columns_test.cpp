// The payments checker's own grid, as its user sees it after a login: seven columns with their
// captions, widths and kinds, and five footer summaries, each under its own column.
#include <gtest/gtest.h>

#include <QLocale>
#include <QTableView>
#include <QTest>

#include "grid/footer_bar.h"
#include "insurance/main.h"
#include "mkpractice/schema.h"
#include "support/grid_columns.h"
#include "support/login_driver.h"
#include "support/main_window_fixture.h"
#include "support/test_database.h"
#include "support/ui_test_support.h"

using namespace mirolet;
using insurance::TfrmMain;
using test::ExpectedColumn;
using test::Shown;

namespace {

QString Money(double value) {
  return QLocale::system().toCurrencyString(value);
}

// "65.00" with the system's decimal separator.
std::string Amount(const char* text) {
  return test::Utf8(
      QString::fromLatin1(text).replace(QLatin1Char('.'), QLocale::system().decimalPoint()));
}

using Texts = std::vector<std::string>;
using namespace std::string_literals;

class PaymentsColumns : public test::MainWindowTest<insurance::TfrmMain, &insurance::frmMain> {
 protected:
  static void SetUpTestSuite() {
    practice_ = new mirolet::testing::TestDatabase("insurance-columns");
    practice::CreatePracticeSchema(practice_->Admin());
    for (const char* sql : {
             "insert into HEALTHCO (COMNUMBER, NAME) values (1, 'Alpha Health')",
             "insert into HEALTHCO (COMNUMBER, NAME) values (2, 'Beta Care')",
             "insert into PATPER (ACCNUMBER, COMNUMBER) values (10, 1)",
             "insert into PATPER (ACCNUMBER, COMNUMBER) values (11, 2)",
             "insert into PATTREAT (TREATID, ACCNUMBER, CHARGE, INVNUMBER) values (1, 10, 40, 100)",
             "insert into PAYMENT (PAYMENTID, ACCNUMBER, PAYAMOUNT, INVNUMBER) values (1, 10, "
             "40.00, 100)",
             "insert into PATTREAT (TREATID, ACCNUMBER, CHARGE, INVNUMBER) values (2, 11, 20, 200)",
             "insert into PATTREAT (TREATID, ACCNUMBER, CHARGE, INVNUMBER) values (3, 11, 5, 201)",
             "insert into PAYMENT (PAYMENTID, ACCNUMBER, PAYAMOUNT, INVNUMBER) values (2, 11, "
             "12.50, 200)",
         })
      practice_->Execute(sql);
  }
  static void TearDownTestSuite() { delete practice_; }

  // File, "Log In...", the dialog answered, "Retrieve data?" answered Yes.
  void LogInAndRetrieve() {
    test::LoginInput input;
    input.practice = QString::fromStdString(practice_->Path());
    auto answered = test::AnswerNextLogin(input);
    auto retrieve = test::AnswerNextMessageBox("Yes");
    window_->LogIn1->trigger();
    ASSERT_TRUE(*answered);
    ASSERT_TRUE(retrieve->has_value());
  }

  // The footer's text under each column, left to right.
  std::vector<std::string> FooterTexts() const {
    std::vector<std::string> texts;
    for (int i = 0; i < window_->cxGrid1->View()->model()->columnCount(); ++i)
      texts.push_back(test::Utf8(window_->cxGrid1->Footer()->CellText(i)));
    return texts;
  }

  static mirolet::testing::TestDatabase* practice_;
};
mirolet::testing::TestDatabase* PaymentsColumns::practice_ = nullptr;

}  // namespace

TEST_F(PaymentsColumns, SevenColumnsWithTheirCaptionsWidthsAndKinds) {
  LogInAndRetrieve();
  const grid::DataGrid& grid = *window_->cxGrid1;
  // Beta Care: two treatments (20 + 5), one matching payment of 12.50.
  test::ExpectColumns(
      grid, test::RowShowing(grid, "Beta Care"),
      {
          {"cxGrid1DBTableView1NAME", "Health Company", 190, Shown::Text, "Beta Care"},
          {"cxGrid1DBTableView1NUMTREAT", "# Treatments", 152, Shown::Number, "2"},
          {"cxGrid1DBTableView1TOTALTREAT", "\u00A3 Treatments", 173, Shown::Money, Money(25)},
          {"cxGrid1DBTableView1DBColumn1", "# Payments", 111, Shown::Number, "1"},
          {"cxGrid1DBTableView1TOTALPAY", "\u00A3 Payments", 125, Shown::Money, Money(12.5)},
          {"cxGrid1DBTableView1DBColumn2", "Balanced", 103, Shown::CheckBox, "No"},
          {"cxGrid1DBTableView1DBColumn3", "Balance", 85, Shown::Money, Money(-12.5)},
      });
  // Alpha Health: paid what was charged.
  const int alpha = test::RowShowing(grid, "Alpha Health");
  ASSERT_GE(alpha, 0);
  const QAbstractItemModel* model = grid.View()->model();
  EXPECT_EQ(model->index(alpha, 5).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
  EXPECT_EQ(test::Utf8(model->index(alpha, 5).data(Qt::ToolTipRole).toString()), "Yes");
  EXPECT_EQ(test::Utf8(model->index(alpha, 6).data().toString()), test::Utf8(Money(0)));
}

TEST_F(PaymentsColumns, FiveFooterSummariesEachUnderItsColumn) {
  // No rows yet: the counts read 0, the sums nothing; nothing under the name and the tick.
  EXPECT_EQ(FooterTexts(), Texts({"", "Count = 0", "", "Count = 0", "", "", ""}));

  LogInAndRetrieve();
  // Counts count the rows shown, not the column's total (three treatments, two payments).
  EXPECT_EQ(FooterTexts(), Texts({"", "Count = 2", "Total = \u00A3"s + Amount("65.00"), "Count = 2",
                                  "Total = \u00A3"s + Amount("52.50"), "",
                                  "-Balance = \u00A3"s + Amount("12.50")}));
  // Each text is drawn inside its column's span.
  const grid::DataGrid& grid = *window_->cxGrid1;
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    const QRect cell = grid.Footer()->CellRect(i);
    const QHeaderView* header = grid.Header();
    const int left =
        header->viewport()->mapTo(window_.get(), QPoint(header->sectionViewportPosition(i), 0)).x();
    const int x = grid.Footer()->mapTo(window_.get(), cell.center()).x();
    EXPECT_GT(x, left);
    EXPECT_LT(x, left + header->sectionSize(i));
  }
}
