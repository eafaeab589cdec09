// The drill-down windows, reached and driven as a user would with mouse and keyboard: a
// company row's accounts and an account's ledger from the payments checker, and the ledger
// from the diary statistics. Both read in the summary's transaction and leave it as it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QProcess>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "diarystats/main.h"
#include "drilldown/account_ledger_window.h"
#include "grid/data_grid.h"
#include "insurance/company_accounts_window.h"
#include "insurance/main.h"
#include "mkpractice/schema.h"
#include "support/box_catcher.h"
#include "support/grid_input.h"
#include "support/login_driver.h"
#include "support/test_database.h"
#include "support/ui_test_support.h"

using namespace mirolet;
using drilldown::TfrmAccountLedger;
using insurance::TfrmCompanyAccounts;

namespace {

// With MIROLET_SCREENSHOT_DIR set, the screen as it stands is saved there under `name`.
void Screenshot(const QString& name) {
  // An unset or empty variable returns at once, so an ordinary run neither waits nor starts a
  // process.
  const QString dir = qEnvironmentVariable("MIROLET_SCREENSHOT_DIR");
  if (dir.isEmpty()) return;
  // qWait keeps handling events, so outstanding painting reaches the screen before the external
  // import program captures it.
  QTest::qWait(200);
  QProcess::execute("import", {"-window", "root", dir + "/" + name + ".png"});
}

// The shown row whose cell in `column` reads `text`, -1 when none.
int RowShowing(const grid::DataGrid& grid, const QString& column, const QString& text) {
  for (int r = 0; r < grid.RowCountShown(); ++r)
    if (test::CellText(grid, r, column) == text) return r;
  return -1;
}

// Cells come in the order shown, so comparing the list checks the sorting and filtering along with
// the values.
QStringList Column(const grid::DataGrid& grid, const QString& column) {
  QStringList cells;
  for (int r = 0; r < grid.RowCountShown(); ++r) cells << test::CellText(grid, r, column);
  return cells;
}

// The row must be one the grid shows; RowShowing's -1 gives an invalid index and so no cell to aim
// at. The single click makes the row current before the double click acts on it.
void DoubleClickRow(grid::DataGrid& grid, int row) {
  QTableView* view = grid.View();
  const QPoint at = view->visualRect(view->model()->index(row, 1)).center();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

// Moves the focused row with the arrow keys until `column` reads `text`.
bool KeyToRow(grid::DataGrid& grid, const QString& column, const QString& text) {
  QTableView* view = grid.View();
  view->setFocus();
  // Starting from the top lets the Down keys reach every row wherever the focus was before.
  QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
  // Looks once more than there are rows, which does no harm, as Down on the last row stays there.
  // With 2 rows the looks fall on rows 0, 1 and 1.
  for (int i = 0; i <= grid.RowCountShown(); ++i) {
    if (test::CellText(grid, view->currentIndex().row(), column) == text) return true;
    QTest::keyClick(view, Qt::Key_Down);
  }
  return false;
}

// Esc on the window's rows, as the user closes it; a window that stays open fails the test and
// is closed, so that the test does not wait on it.
void EscapeCloses(drilldown::DrilldownWindow* window) {
  // The key goes to the rows and not to the window, because that is where the focus sits in use.
  // reject() ends the modal loop if Esc did not, which lets the calling test go on to its checks.
  QTest::keyClick(window->cxGrid1->View(), Qt::Key_Escape);
  if (window->isVisible()) {
    ADD_FAILURE() << window->windowTitle().toStdString() << ": Esc did not close it";
    window->reject();
  }
}

// Company 1 has accounts 100, 101 and 106, company 2 has account 105. The practice is shared by
// the tests of a suite, which only read it, so the totals worked out from these rows hold in any
// test order.
class DrilldownWindows : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    practice_ = new mirolet::testing::TestDatabase("drilldown-ui");
    practice::CreatePracticeSchema(practice_->Admin());
    // One counter serves both tables: treatments get ids 1 to 6, payments 7 to 12.
    int id = 0;
    // Charge and invoice are passed as SQL text, so amounts go in exactly as written and the word
    // null can stand for a missing invoice number.
    const auto treat = [&](int acc, const char* charge, const char* inv) {
      practice_->Execute(
          "insert into PATTREAT (TREATID, ACCNUMBER, CHARGE, INVNUMBER, TREATDATE) values (" +
          std::to_string(++id) + ", " + std::to_string(acc) + ", " + charge + ", " + inv +
          ", current_date - 10)");
    };
    const auto pay = [&](int acc, const char* amount, const char* inv) {
      practice_->Execute(
          "insert into PAYMENT (PAYMENTID, ACCNUMBER, PAYAMOUNT, INVNUMBER, PAYDATE) values (" +
          std::to_string(++id) + ", " + std::to_string(acc) + ", " + amount + ", " + inv +
          ", current_date - 5)");
    };
    // The byte E9 is é in Latin-1; the diary test expects the name back from the ledger as René
    // Dupré. The two invoices add up to 28.50, which the diary's ledger window states.
    for (const char* sql : {
             "insert into HEALTHCO (COMNUMBER, NAME) values (1, 'Albion Health')",
             "insert into HEALTHCO (COMNUMBER, NAME) values (2, 'Calm Assurance')",
             "insert into PATPER (ACCNUMBER, COMNUMBER, FIRST, SURNAME) values (100, 1, 'Ann', "
             "'Able')",
             "insert into PATPER (ACCNUMBER, COMNUMBER, FIRST, SURNAME) values (101, 1, 'Ren\xE9', "
             "'Dupr\xE9')",
             "insert into PATPER (ACCNUMBER, COMNUMBER, FIRST, SURNAME) values (106, 1, 'Carl', "
             "'Cole')",
             "insert into PATPER (ACCNUMBER, COMNUMBER, FIRST, SURNAME) values (105, 2, 'Dora', "
             "'Dean')",
             "insert into INVOICE (INVOICEID, ACCNUMBER, INVOICETOTAL) values (1, 100, 18.0)",
             "insert into INVOICE (INVOICEID, ACCNUMBER, INVOICETOTAL) values (2, 100, 10.5)",
         })
      practice_->Execute(sql);
    // Account 100 is charged 10.00 on invoice 1001 and 5.50 + 2.50 = 8.00 on 1002, 18.00 in all.
    treat(100, "10.00", "1001");
    treat(100, "5.50", "1002");
    treat(100, "2.50", "1002");
    // Account 101 owes 20.00 and pays 15.00, so it is 5.00 short. Account 106 owes 9.00 and pays
    // nothing. Account 105 owes and pays 7.00.
    treat(101, "20.00", "1101");
    treat(106, "9.00", "1601");
    treat(105, "7.00", "1501");
    pay(100, "10.00", "1001");
    pay(100, "8.00", "1002");
    // These two payments match no treatment of account 100: one has no invoice number, the other
    // names an invoice charged to account 101. The company figures leave them out, so the account
    // balances there at 18.00, while its ledger lists both and comes to 26.00 paid.
    pay(100, "6.00", "null");
    pay(100, "2.00", "1101");
    pay(101, "15.00", "1101");
    pay(105, "7.00", "1501");
    // Just two of the four accounts get an appointment, so the diary summary has two rows. The
    // account number doubles as the activity id.
    for (int account : {100, 101})
      practice_->Execute("insert into DIARYTWO (ACTIVITYID, ACCOUNT, STARTDATE, SUBJECT) values (" +
                         std::to_string(account) + ", " + std::to_string(account) +
                         ", current_date - 1, 'x')");
  }
  static void TearDownTestSuite() { delete practice_; }

  test::LoginInput Login() const {
    test::LoginInput input;
    input.practice = QString::fromStdString(practice_->Path());
    return input;
  }

  static mirolet::testing::TestDatabase* practice_;
};
mirolet::testing::TestDatabase* DrilldownWindows::practice_ = nullptr;

// Each test gets a new window, already logged in and with the summary of both companies loaded.
class PaymentsDrilldown : public DrilldownWindows {
 protected:
  void SetUp() override {
    window_ = std::make_unique<insurance::TfrmMain>();
    // The global merely points at the form; window_ owns it.
    insurance::frmMain = window_.get();
    ASSERT_TRUE(test::ShowActive(*window_));
    auto answered = test::AnswerNextLogin(Login());
    // A message box follows the login and is answered with Yes. Both answers are arranged before
    // the trigger, and this one is waited for, as it may come after trigger() has returned.
    auto retrieve = test::AnswerNextMessageBox("Yes");
    window_->LogIn1->trigger();
    ASSERT_TRUE(*answered);
    ASSERT_TRUE(test::WaitUntil([&] { return retrieve->has_value(); }));
    ASSERT_EQ(window_->cxGrid1->RowCountShown(), 2);
  }
  void TearDown() override { window_.reset(); }

  // The summary as the user left it: open in its transaction, the same row focused.
  void ExpectSummaryUntouched(const QString& company) {
    EXPECT_TRUE(window_->IBQuery1.Active());
    EXPECT_TRUE(window_->IBTransaction1.InTransaction()) << "nothing committed the summary";
    QTableView* view = window_->cxGrid1->View();
    EXPECT_EQ(
        test::CellText(*window_->cxGrid1, view->currentIndex().row(), "cxGrid1DBTableView1NAME"),
        company);
    EXPECT_EQ(QString::fromStdString(window_->IBQuery1.FieldByName("NAME").AsString()), company);
    // The widget that has the focus when the window is active (no window manager here
    // activates it again).
    EXPECT_EQ(window_->focusWidget(), view) << "the summary keeps the focus";
  }

  std::unique_ptr<insurance::TfrmMain> window_;
};

}  // namespace

TEST_F(PaymentsDrilldown, DoubleClicksOpenACompanysAccountsAndAnAccountsLedger) {
  const int albion = RowShowing(*window_->cxGrid1, "cxGrid1DBTableView1NAME", "Albion Health");
  ASSERT_GE(albion, 0);
  // Values are collected while the windows are open and compared after they have closed, so a
  // wrong value does not leave a modal window waiting.
  struct Seen {
    QString caption, count;
    bool switchOn = false;
    QStringList unbalancedAccounts, allAccounts;
    QStringList footer;
    QString ledgerCaption;
    QStringList invoices, statuses, ledgerFooter;
  };
  Seen seen;
  // This handler runs inside the accounts window's modal loop and arranges the ledger's handler in
  // turn, so each window is answered before the one beneath it is closed.
  auto accountsDone = test::OnNextModal<TfrmCompanyAccounts>([&](TfrmCompanyAccounts* form) {
    grid::DataGrid& grid = *form->cxGrid1;
    seen.caption = form->windowTitle();
    seen.count = form->CountLabel->text();
    seen.switchOn = form->UnbalancedOnly->isChecked();
    seen.unbalancedAccounts = Column(grid, "AccountsACCOUNT");
    Screenshot("payments-company-accounts");
    // The switch off with the mouse: every account, and the footer of the company row.
    QTest::mouseClick(form->UnbalancedOnly, Qt::LeftButton, {},
                      QPoint(6, form->UnbalancedOnly->height() / 2));
    // The footer is read with the switch off, when all three accounts are listed, so that it can
    // be compared with the company's row in the summary.
    seen.allAccounts = Column(grid, "AccountsACCOUNT");
    for (const char* field :
         {"ACCOUNT", "NUMTREAT", "TOTALTREAT", "PAYCOUNT", "TOTALPAY", "Balance"})
      seen.footer << grid.FooterText(field);
    auto ledgerDone = test::OnNextModal<TfrmAccountLedger>([&](TfrmAccountLedger* ledger) {
      seen.ledgerCaption = ledger->windowTitle();
      seen.invoices = Column(*ledger->cxGrid1, "LedgerINVNUMBER");
      seen.statuses = Column(*ledger->cxGrid1, "LedgerStatus");
      for (const char* field :
           {"INVNUMBER", "NUMTREAT", "TOTALTREAT", "PAYCOUNT", "TOTALPAY", "Difference"})
        seen.ledgerFooter << ledger->cxGrid1->FooterText(field);
      Screenshot("payments-account-ledger");
      EscapeCloses(ledger);
    });
    DoubleClickRow(grid, RowShowing(grid, "AccountsACCOUNT", "100"));
    // Needs no wait: the ledger runs modally within the double click, which returns once the
    // ledger has closed.
    ASSERT_TRUE(*ledgerDone);
    EscapeCloses(form);
  });
  DoubleClickRow(*window_->cxGrid1, albion);
  ASSERT_TRUE(test::WaitUntil([&] { return *accountsDone; }));
  EXPECT_FALSE(QApplication::activeModalWidget()) << "Esc closed both windows";

  EXPECT_EQ(seen.caption, "Company Accounts - Albion Health");
  EXPECT_TRUE(seen.switchOn);
  EXPECT_EQ(seen.count, "2 of the company's 3 accounts do not balance.");
  // Account 106 is out by 9.00 and 101 by 5.00. Account 100 is out by 0.00, so it is hidden while
  // the switch is on and comes last when it is off.
  EXPECT_EQ(seen.unbalancedAccounts, (QStringList{"106", "101"})) << "furthest out first";
  EXPECT_EQ(seen.allAccounts, (QStringList{"106", "101", "100"}));
  // The company row: 5 treatments, £47.00; 3 payments, £33.00; balance -£14.00.
  EXPECT_EQ(seen.footer, (QStringList{"Count = 3", "Total = 5", "Total = £47.00", "Total = 3",
                                      "Total = £33.00", "-Balance = £14.00"}));
  EXPECT_EQ(seen.ledgerCaption, "Account Ledger - account 100, Ann Able");
  EXPECT_EQ(seen.invoices, (QStringList{"1001", "1002", "1101", ""}));
  // Invoice 1101 was charged to account 101, so the 2.00 paid on it by account 100 has no
  // treatment in this ledger. The same goes for the 6.00 without an invoice number, shown as the
  // empty last entry above.
  EXPECT_EQ(seen.statuses, (QStringList{"balanced", "balanced", "payment without treatment",
                                        "payment without treatment"}));
  // Three treatments make 18.00 and all four payments 10.00 + 8.00 + 6.00 + 2.00 = 26.00, hence a
  // difference of 8.00.
  EXPECT_EQ(seen.ledgerFooter, (QStringList{"Count = 4", "Total = 3", "Total = £18.00", "Total = 4",
                                            "Total = £26.00", "Difference = £8.00"}));
  ExpectSummaryUntouched("Albion Health");
}

// A drill-down's grid saves what it shows as a spreadsheet (Ctrl+Shift+S: a name typed with
// ".csv" is CSV whatever type the dialog shows), and a file it cannot write is said in a box,
// as in the main windows.
TEST_F(PaymentsDrilldown, TheAccountsSaveAsASpreadsheetAndSayWhenTheyCannot) {
  QTemporaryDir dir;
  // An ordinary file that the bad path then uses as if it were a folder. Such a save fails for
  // every user, root included, which a folder without write permission would not ensure.
  QFile plain(dir.filePath("notes.txt"));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  const QString good = dir.filePath("accounts.csv");
  const QString bad = dir.filePath("notes.txt/accounts.csv");
  // Gathers the boxes of both passes, so the count at the end also shows that the good save raised
  // none.
  std::vector<test::MessageBoxSeen> boxes;
  auto accountsDone = test::OnNextModal<TfrmCompanyAccounts>([&](TfrmCompanyAccounts* form) {
    QTableView* view = form->cxGrid1->View();
    // The shortcut is sent to the rows, so they must have the focus before the first key.
    ASSERT_TRUE(test::WaitUntil([&] { return QApplication::focusWidget() == view; }));
    for (const QString& name : {good, bad}) {
      // Nothing here gives the window back its activation when the file dialog closes, as a
      // window manager would: the test does, so that the shortcut reaches the window.
      ASSERT_TRUE(test::ShowActive(*form));
      test::BoxCatcher catcher("OK");
      // The file dialog is modal and opens from the key press, so its answer has to be arranged
      // first.
      auto asked = test::OnNextModal<QFileDialog>(
          [&](QFileDialog* dialog) { test::AcceptFileDialog(dialog, name); });
      QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
      ASSERT_TRUE(test::WaitUntil([&] { return *asked; }));
      // Either outcome ends the wait: the good name by its file appearing, the bad one by its
      // error box. The result is not tested here because the checks after the window closes tell
      // which of them happened.
      test::WaitUntil([&] { return !catcher.Seen().empty() || QFile::exists(name); });
      // Copied out because the catcher ends with this pass.
      boxes.insert(boxes.end(), catcher.Seen().begin(), catcher.Seen().end());
    }
    EscapeCloses(form);
  });
  DoubleClickRow(*window_->cxGrid1,
                 RowShowing(*window_->cxGrid1, "cxGrid1DBTableView1NAME", "Albion Health"));
  ASSERT_TRUE(test::WaitUntil([&] { return *accountsDone; }));

  // The accounts that do not balance, as the window shows them.
  QFile saved(good);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = saved.readAll().split('\n');
  // Guards the two lines read next. The rows start at index 1 and follow the window's order, 106
  // before 101.
  ASSERT_GE(lines.size(), 3);
  EXPECT_TRUE(lines[1].startsWith("106,")) << lines[1].toStdString();
  EXPECT_TRUE(lines[2].startsWith("101,")) << lines[2].toStdString();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Cannot save the file " + bad + ": Not a directory.");
}

TEST_F(PaymentsDrilldown, EnterOpensTheWindowsAndACompanyThatBalancesSaysSo) {
  ASSERT_TRUE(KeyToRow(*window_->cxGrid1, "cxGrid1DBTableView1NAME", "Calm Assurance"));
  struct Seen {
    QString count;
    // Starts at -1 so that a count that was not read cannot pass for the 0 rows expected with the
    // switch on.
    int rowsWithSwitch = -1, rowsWithout = -1;
    QString ledgerCaption;
    QStringList statuses;
  };
  Seen seen;
  auto accountsDone = test::OnNextModal<TfrmCompanyAccounts>([&](TfrmCompanyAccounts* form) {
    // Account 105 owes 7.00 and has paid 7.00, so the switch hides the company's one account and
    // the label has to explain the empty list.
    seen.count = form->CountLabel->text();
    seen.rowsWithSwitch = form->cxGrid1->RowCountShown();
    // The switch by keyboard: Shift+Tab from the rows, Space; back with Tab.
    QTableView* view = form->cxGrid1->View();
    ASSERT_TRUE(test::WaitUntil([&] { return QApplication::focusWidget() == view; }));
    QTest::keyClick(view, Qt::Key_Backtab, Qt::ShiftModifier);
    // Each focus change is asserted before the next key, since a key sent to the wrong widget
    // would make the later counts misleading.
    ASSERT_EQ(QApplication::focusWidget(), form->UnbalancedOnly);
    QTest::keyClick(form->UnbalancedOnly, Qt::Key_Space);
    seen.rowsWithout = form->cxGrid1->RowCountShown();
    QTest::keyClick(form->UnbalancedOnly, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), view);
    // The list was empty until the switch went off, so a row is made current before Enter is
    // pressed on it.
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    auto ledgerDone = test::OnNextModal<TfrmAccountLedger>([&](TfrmAccountLedger* ledger) {
      seen.ledgerCaption = ledger->windowTitle();
      seen.statuses = Column(*ledger->cxGrid1, "LedgerStatus");
      EscapeCloses(ledger);
    });
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_TRUE(*ledgerDone);
    EscapeCloses(form);
  });
  QTest::keyClick(window_->cxGrid1->View(), Qt::Key_Return);
  ASSERT_TRUE(test::WaitUntil([&] { return *accountsDone; }));

  EXPECT_EQ(seen.count, "All 1 accounts of the company balance.");
  EXPECT_EQ(seen.rowsWithSwitch, 0);
  EXPECT_EQ(seen.rowsWithout, 1);
  EXPECT_EQ(seen.ledgerCaption, "Account Ledger - account 105, Dora Dean");
  EXPECT_EQ(seen.statuses, QStringList{"balanced"});
  ExpectSummaryUntouched("Calm Assurance");
}

namespace {

// The counterpart of the payments fixture for the diary summary, whose rows stand for accounts
// instead of companies.
class DiaryDrilldown : public DrilldownWindows {
 protected:
  void SetUp() override {
    window_ = std::make_unique<diarystats::TfrmMain>();
    diarystats::frmMain = window_.get();
    window_->setWindowState(Qt::WindowMaximized);
    ASSERT_TRUE(test::ShowActive(*window_));
    auto answered = test::AnswerNextLogin(Login());
    window_->LogIn1->trigger();
    ASSERT_TRUE(*answered);
    // Accounts 100 and 101 are the two with an appointment; 105 and 106 have none and do not
    // appear.
    ASSERT_EQ(window_->cxGrid1->RowCountShown(), 2);
    // Active again after the login dialog, as a window manager makes it.
    ASSERT_TRUE(test::ShowActive(*window_));
  }
  // The connection is dropped while the form still exists, and the form is destroyed after that.
  void TearDown() override {
    window_->IBDatabase1.SetConnected(false);
    window_.reset();
  }

  struct Ledger {
    QString caption, invoices;
    QStringList statuses;
  };
  // Answers the next ledger: what it shows, then Esc.
  std::shared_ptr<bool> ReadNextLedger(Ledger& seen, const QString& screenshot = {}) {
    // `seen` is held by reference, so the caller's Ledger must live until the window has been
    // read; the screenshot name is copied.
    return test::OnNextModal<TfrmAccountLedger>([&seen, screenshot](TfrmAccountLedger* ledger) {
      seen.caption = ledger->windowTitle();
      seen.invoices = ledger->InvoicesLabel->text();
      seen.statuses = Column(*ledger->cxGrid1, "LedgerStatus");
      if (!screenshot.isEmpty()) Screenshot(screenshot);
      EscapeCloses(ledger);
    });
  }

  void ExpectSummaryUntouched(const QString& account) {
    EXPECT_TRUE(window_->IBQuery1.Active());
    EXPECT_TRUE(window_->IBTransaction1.InTransaction()) << "nothing committed the summary";
    QTableView* view = window_->cxGrid1->View();
    EXPECT_EQ(
        test::CellText(*window_->cxGrid1, view->currentIndex().row(), "cxGrid1DBTableView1ACCOUNT"),
        account);
    // The query gives the account as a number, so it is turned into text to compare with the same
    // string as the cell.
    EXPECT_EQ(QString::number(window_->IBQuery1.FieldByName("ACCOUNT").AsInteger()), account);
    EXPECT_EQ(window_->focusWidget(), view) << "the summary keeps the focus";
  }

  std::unique_ptr<diarystats::TfrmMain> window_;
};

// Clicks the menu item with this text in the open context menu.
std::shared_ptr<bool> ChooseFromNextMenu(const QString& text, QStringList& items) {
  auto done = std::make_shared<bool>(false);
  // A timer looks for the popup every 10 ms, since it also fires from the event loop the menu runs
  // while the caller is blocked. `items` is held by reference and must outlive the menu.
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, timer, [timer, done, text, &items] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr || !menu->isVisible()) return;
    // Stopped before the click: the chosen entry may open a window with its own event loop, in
    // which a running timer would fire again.
    timer->stop();
    timer->deleteLater();
    for (QAction* action : menu->actions()) {
      items << action->text();
      // The flag is set before the click because the click may not return until the window it
      // opens has closed.
      if (action->text() == text) {
        *done = true;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        return;
      }
    }
    // Without a matching entry the menu is closed so that nothing hangs; the flag stays false and
    // `items` holds the entries that were offered.
    menu->close();
  });
  timer->start(10);
  return done;
}

}  // namespace

TEST_F(DiaryDrilldown, TheContextMenuOpensTheLedgerOfTheRowClicked) {
  QTableView* view = window_->cxGrid1->View();
  const int row = RowShowing(*window_->cxGrid1, "cxGrid1DBTableView1ACCOUNT", "100");
  ASSERT_GE(row, 0);
  Ledger seen;
  // Both handlers are in place before the right click, as the menu and then the ledger open as a
  // result of it.
  auto ledgerDone = ReadNextLedger(seen, "diarystats-account-ledger");
  QStringList items;
  auto chosen = ChooseFromNextMenu("Account Ledger...", items);
  // A right click through the window, as the mouse gives it: the row becomes current and the
  // menu opens.
  const QPoint at = view->viewport()->mapTo(
      window_.get(), view->visualRect(view->model()->index(row, 2)).center());
  // Sent to the native window and not to the view, so Qt treats it like input from the window
  // system and derives the context menu event from it.
  QTest::mouseClick(window_->windowHandle(), Qt::RightButton, {}, at);
  ASSERT_TRUE(test::WaitUntil([&] { return *ledgerDone; }));
  EXPECT_TRUE(*chosen) << items.join(", ").toStdString();
  EXPECT_EQ(seen.caption, "Account Ledger - account 100, Ann Able");
  // Invoices of 18.00 and 10.50 give 28.50. The amount is formatted with the system locale, so the
  // test does not rely on one currency style.
  EXPECT_EQ(seen.invoices,
            "Invoices of the account: 2, £ invoices: " + QLocale::system().toCurrencyString(28.5) +
                " (not matched to the rows below)");
  EXPECT_EQ(seen.statuses, (QStringList{"balanced", "balanced", "payment without treatment",
                                        "payment without treatment"}));
  ExpectSummaryUntouched("100");
}

TEST_F(DiaryDrilldown, CtrlLOpensTheLedgerAndEnterOrTheDoubleClickTheDiary) {
  ASSERT_TRUE(KeyToRow(*window_->cxGrid1, "cxGrid1DBTableView1ACCOUNT", "101"));
  Ledger seen;
  auto ledgerDone = ReadNextLedger(seen);
  QTest::keyClick(window_->cxGrid1->View(), Qt::Key_L, Qt::ControlModifier);
  ASSERT_TRUE(test::WaitUntil([&] { return *ledgerDone; }));
  EXPECT_EQ(seen.caption, QString("Account Ledger - account 101, Ren\u00e9 Dupr\u00e9"));
  // Its single invoice 1101 has 15.00 paid against 20.00 charged. The 2.00 that account 100 paid
  // on the same invoice number adds no row here.
  EXPECT_EQ(seen.statuses, QStringList{"under-paid"});
  ExpectSummaryUntouched("101");

  // Enter, as the double click, opens the diary's details on the diary summary.
  for (const bool byEnter : {true, false}) {
    SCOPED_TRACE(byEnter ? "Enter" : "double click");
    QString opened;
    // Accepts whatever modal widget comes up next; the title compared below tells whether it was
    // the right one.
    auto details = test::OnNextModalWidget([](QWidget* w) { return w->isModal(); },
                                           [&opened](QWidget* w) {
                                             opened = w->windowTitle();
                                             w->close();
                                           });
    // Both ways act on the row that is current, which is still account 101 from the search at the
    // start.
    if (byEnter)
      QTest::keyClick(window_->cxGrid1->View(), Qt::Key_Return);
    else
      DoubleClickRow(*window_->cxGrid1, window_->cxGrid1->View()->currentIndex().row());
    ASSERT_TRUE(test::WaitUntil([&] { return *details; }));
    EXPECT_EQ(opened, "Diary Details");
  }
}
