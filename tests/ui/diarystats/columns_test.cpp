// The diary statistics tool's own grids, as its user sees them: the patient activity summary's
// eleven columns and the diary details window's four, with their captions, widths and kinds.
#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>
#include <QTableView>
#include <QTest>

#include "diary_fixture.h"
#include "diarystats/diarydetails.h"
#include "diarystats/main.h"
#include "grid/footer_bar.h"
#include "grid/grid_style.h"
#include "support/grid_columns.h"
#include "support/login_driver.h"
#include "support/ui_test_support.h"

using namespace mirolet;
using test::ExpectedColumn;
using test::Shown;

namespace {

// Opens the patient summary and the diary details window on databases made for the test and
// compares their grid columns by name, caption, width, kind and the text of one sample row. That
// row is found by a text it shows, an account number or a date, so the checks do not rest on the
// order of rows. The summary is filled through the program's own login; the details window is
// handed a connection and an account directly. Money and dates are expected in the system locale's
// format, which this helper applies to amounts, so the tests hold under any regional setting.
QString Money(double value) {
  return QLocale::system().toCurrencyString(value);
}

TEST(DiaryColumns, SummaryHasElevenColumnsWithTheirCaptionsWidthsAndKinds) {
  auto practice = test::MakeDiaryPractice("diary-columns");
  // Ann Smith (301) has a treatment of 10.00; her invoice and payment match it. Bob Jones (302)
  // has paid 5.00 for nothing.
  for (const char* sql : {
           "insert into INVOICE (INVOICEID, ACCNUMBER, INVOICETOTAL, INVNUMBER) values (1, 301, "
           "10, 1)",
           "insert into PAYMENT (PAYMENTID, ACCNUMBER, PAYAMOUNT, INVNUMBER) values (1, 301, "
           "10.00, 1)",
           "insert into PAYMENT (PAYMENTID, ACCNUMBER, PAYAMOUNT, INVNUMBER) values (2, 302, "
           "5.00, 2)",
       })
    practice->Execute(sql);
  diarystats::TfrmMain window;
  diarystats::frmMain = &window;
  window.showMaximized();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  test::LoginInput input;
  input.practice = QString::fromStdString(practice->Path());
  // The answer is armed first, because the login opens inside trigger() and waits there for its
  // input.
  auto answered = test::AnswerNextLogin(input);
  window.LogIn1->trigger();
  ASSERT_TRUE(*answered);

  const grid::DataGrid& grid = *window.cxGrid1;
  // Ann's treatments, invoices and payments come to 10.00 each, which is why Balanced reads "Yes".
  test::ExpectColumns(
      grid, test::RowShowing(grid, "301"),
      {
          {"cxGrid1DBTableView1ACCOUNT", "Account", 72, Shown::Number, "301"},
          {"cxGrid1DBTableView1DBColumn1", "First", 90, Shown::Text, "Ann"},
          {"cxGrid1DBTableView1DBColumn2", "Surname", 102, Shown::Text, "Smith"},
          {"cxGrid1DBTableView1NUMAPPT", "# appointments", 114, Shown::Number, "3"},
          {"cxGrid1DBTableView1NUMTREAT", "# treatments", 94, Shown::Number, "1"},
          {"cxGrid1DBTableView1TREATTOTAL", "\u00A3 treatments", 97, Shown::Money, Money(10)},
          {"cxGrid1DBTableView1NUMINVOICE", "# invoices", 84, Shown::Number, "1"},
          {"cxGrid1DBTableView1TOTALINVOICE", "\u00A3 invoices", 84, Shown::Money, Money(10)},
          {"cxGrid1DBTableView1NUMPAYMENT", "# payments", 83, Shown::Number, "1"},
          {"cxGrid1DBTableView1TOTALPAYMENT", "\u00A3 payments", 92, Shown::Money, Money(10)},
          {"cxGrid1DBTableView1DBColumn3", "Balanced", 77, Shown::CheckBox, "Yes"},
      });
  // Checked before use: a row of -1 gives an invalid index, whose data is empty, and the check for
  // an empty cell below would then pass without looking at Bob at all.
  const int bob = test::RowShowing(grid, "302");
  ASSERT_GE(bob, 0);
  const QAbstractItemModel* model = grid.View()->model();
  // Columns are counted from 0 in the order of the list above: 5 is the treatment total, 9 the
  // payment total and 10 Balanced.
  EXPECT_EQ(test::Utf8(model->index(bob, 5).data().toString()), "")
      << "no treatments: an empty cell";
  EXPECT_EQ(test::Utf8(model->index(bob, 9).data().toString()), test::Utf8(Money(5)));
  // This column shows a check box, so its state is read as text from the tool tip. A payment of
  // 5.00 against no treatment does not balance.
  EXPECT_EQ(test::Utf8(model->index(bob, 10).data(Qt::ToolTipRole).toString()), "No");
  EXPECT_FALSE(grid.Footer()->isVisibleTo(&grid)) << "the summary has no footer";
  // Disconnects while the test database still exists; practice is declared before window and so is
  // destroyed after it.
  window.IBDatabase1.SetConnected(false);
}

TEST(DiaryColumns, DetailsWindowHasFourColumns) {
  auto practice = test::MakeDiaryPractice("details-columns");
  auto db = practice->Connect();
  // The window works on a reference to db, so db is declared first and outlives it.
  diarystats::TfrmDiaryDetails details(*db, grid::GridTableViewStyleSheetDevExpress());
  details.PatientAccount = 301;
  ASSERT_TRUE(test::ShowActive(details));
  const grid::DataGrid& grid = *details.cxGrid1;
  // Appointment 1: ten days ago, 09:00 to 09:30, "Check-up". No column for the account or the
  // appointment's id.
  const QString date =
      QLocale::system().toString(QDate::currentDate().addDays(-10), QLocale::ShortFormat);
  // The date serves twice, as the text that finds the row and as the first cell's expected value,
  // so both must use the same short format.
  test::ExpectColumns(grid, test::RowShowing(grid, date),
                      {
                          {"cxGrid1DBTableView1STARTDATE", "Date", -1, Shown::Date, date},
                          {"cxGrid1DBTableView1STARTTIME", "Start", -1, Shown::Text, "09:00"},
                          {"cxGrid1DBTableView1ENDTIME", "Finish", 116, Shown::Text, "09:30"},
                          {"cxGrid1DBTableView1SUBJECT", "Subject", 460, Shown::Text, "Check-up"},
                      });
  EXPECT_FALSE(grid.Footer()->isVisibleTo(&grid)) << "the details have no footer";
  details.close();
}

}  // namespace
