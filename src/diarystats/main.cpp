/*
 * Shows the activity summary in a grid and opens an account's appointments or ledger from its
 * current row. A login drops the old connection, applies the new settings and connects; the
 * connect handler then opens IBQuery1. The handlers around that query start IBTransaction1 before
 * it opens and commit it after it closes, so closing and reopening the query reads the figures in
 * a new transaction. Both child windows share IBDatabase1, but only the ledger also works in the
 * summary's transaction.
 */
#include "diarystats/main.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QTableView>
#include <QVBoxLayout>

#include "common/error_display.h"
#include "common/grid_errors.h"
#include "common/guard.h"
#include "common/inform_and_confirm.h"
#include "common/main_window_events.h"
#include "common/main_window_parts.h"
#include "diarystats/activity_summary.h"
#include "diarystats/diarydetails.h"
#include "drilldown/account_ledger_window.h"
#include "grid/busy_cursor.h"
#include "login/connection_settings.h"
#include "login/login.h"

namespace mirolet::diarystats {

TfrmMain* frmMain = nullptr;

TfrmMain::TfrmMain(std::shared_ptr<data::ClientLibrary> library)
    : IBDatabase1(std::move(library)),
      // Started by this window just before the summary opens, never by itself.
      IBTransaction1(IBDatabase1, {.isolation = data::Isolation::ReadCommitted,
                                   .recordVersion = data::RecordVersion::LastCommitted,
                                   .lockWait = data::LockWait::NoWait,
                                   .autoStart = false}),
      IBQuery1(IBDatabase1, IBTransaction1, "IBQuery1"),
      GridTableViewStyleSheetDevExpress(grid::GridTableViewStyleSheetDevExpress()) {
  // The components come first: BindEvents dereferences cxGrid1 and connects Exit1 and
  // AccountLedger1. The query has its statement and fields before the grid is given it.
  CreateComponents();
  BindEvents();
  DefineActivitySummary(IBQuery1);
  common::ShowSummary(*cxGrid1, IBQuery1, IBDatabase1);
}

TfrmMain::~TfrmMain() {
  // Cleared only when it points at this window, so destroying another instance leaves the global
  // pointer intact.
  if (frmMain == this) frmMain = nullptr;
}

void TfrmMain::CreateComponents() {
  // The restored bounds; it opens maximised.
  const common::MainWindowBody body = common::BuildMainWindow(
      *this, {.title = "Mirolet Diary Statistics",
              .restoredSize = QSize(862, 480),
              .restoredPosition = QPoint(95, 143),
              .loginCaption = "Log In..",
              .bandCaption = "Double left click a patient to view their diary appointments"});
  common::KeepMenuAndBand(*this, body);
  QWidget* central = body.central;
  QVBoxLayout* layout = body.layout;

  cxGrid1 = common::AddSummaryGrid(body, "Patient activity");
  cxGrid1->SetStyleSheet(GridTableViewStyleSheetDevExpress);
  using grid::ColumnKind;
  // Each column finds its data by fieldName, so these must match the names set by
  // DefineActivitySummary. The order here is the grid's own: FIRST and SURNAME follow ACCOUNT,
  // although they come ninth and tenth in the query.
  cxGrid1->SetColumns({
      {.name = "cxGrid1DBTableView1ACCOUNT",
       .fieldName = "ACCOUNT",
       .width = 72,
       .kind = ColumnKind::Number},
      {.name = "cxGrid1DBTableView1DBColumn1", .fieldName = "FIRST", .width = 90},
      {.name = "cxGrid1DBTableView1DBColumn2", .fieldName = "SURNAME", .width = 102},
      {.name = "cxGrid1DBTableView1NUMAPPT",
       .fieldName = "NUMAPPT",
       .width = 114,
       .kind = ColumnKind::Number},
      {.name = "cxGrid1DBTableView1NUMTREAT",
       .fieldName = "NUMTREAT",
       .width = 94,
       .kind = ColumnKind::Number},
      {.name = "cxGrid1DBTableView1TREATTOTAL",
       .fieldName = "TREATTOTAL",
       .width = 97,
       .kind = ColumnKind::Money},
      {.name = "cxGrid1DBTableView1NUMINVOICE",
       .fieldName = "NUMINVOICE",
       .width = 84,
       .kind = ColumnKind::Number},
      {.name = "cxGrid1DBTableView1TOTALINVOICE",
       .fieldName = "TOTALINVOICE",
       .width = 84,
       .kind = ColumnKind::Money},
      {.name = "cxGrid1DBTableView1NUMPAYMENT",
       .fieldName = "NUMPAYMENT",
       .width = 83,
       .kind = ColumnKind::Number},
      {.name = "cxGrid1DBTableView1TOTALPAYMENT",
       .fieldName = "TOTALPAYMENT",
       .width = 92,
       .kind = ColumnKind::Money},
      {.name = "cxGrid1DBTableView1DBColumn3",
       .fieldName = "IsOkay",
       .width = 77,
       .kind = ColumnKind::CheckBox},
  });
  AccountLedger1 = new QAction("Account Ledger...", this);
  AccountLedger1->setObjectName("AccountLedger1");
  AccountLedger1->setShortcut(QKeySequence("Ctrl+L"));
  cxGrid1->AddContextAction(AccountLedger1);

  // Not the main window's own status bar: menus write their status tips into that one.
  StatusBar1 = new common::StatusLine(central);
  StatusBar1->setObjectName("StatusBar1");
  layout->addWidget(StatusBar1);
  setCentralWidget(central);
}

void TfrmMain::BindEvents() {
  common::BindMainWindowEvents(*this);
  common::ConnectGuarded(Exit1, &QAction::triggered, this, [this] { Exit1Click(); });
  IBDatabase1.BeforeDisconnect = [this] { IBDatabase1BeforeDisconnect(); };
  // Must be set before OnActivate, which takes its value from this handler.
  cxGrid1->OnDoubleClick = common::GuardedHandler([this] { cxGrid1DBTableView1DblClick(); });
  // Enter on a row opens the details as the double click does, for the keyboard.
  cxGrid1->OnActivate = cxGrid1->OnDoubleClick;
  common::ConnectGuarded(AccountLedger1, &QAction::triggered, this,
                         [this] { AccountLedger1Click(); });
  common::ShowGridErrors(*cxGrid1);
}

QString TfrmMain::StatusText() const {
  return StatusBar1->text();
}

void TfrmMain::LogIn1Click() {
  // A fresh dialog for every login, freed when this handler ends, however it ends.
  login::TLog_In dialog(*this);
  // Cancelling leaves the present connection and its summary as they were.
  if (dialog.exec() != QDialog::Accepted) return;
  // The old connection goes before the new settings are applied, so they are never set on a
  // database still attached with the old ones.
  login::DropConnection([this] { IBDatabase1.SetConnected(false); });
  login::ApplyLogin(IBDatabase1, *this);
  // Attach and the summary it opens: either failure is shown, and the sequence ends.
  common::GuardedInformation([this] { IBDatabase1.SetConnected(true); });
}

void TfrmMain::Exit1Click() {
  // Goes through closeEvent, so the menu asks the same question as the window's own close button.
  close();
}

// True only when the user agrees and the connection is dropped without an exception; closeEvent
// ignores the event otherwise, which keeps the window open.
bool TfrmMain::FormCloseQuery() {
  if (!common::AskConfirmation("Close this program?")) return false;
  try {
    login::DropConnection([this] { IBDatabase1.SetConnected(false); });
  } catch (const std::exception& e) {
    // The close is abandoned: the window stays open with whatever the drop left.
    common::ShowDefaultError(QString::fromUtf8(e.what()));
    return false;
  }
  return true;
}

void TfrmMain::closeEvent(QCloseEvent* event) {
  if (FormCloseQuery())
    event->accept();
  else
    event->ignore();
}

void TfrmMain::IBDatabase1AfterConnect() {
  // Written before the query opens, so the status names the connection even when reading the
  // summary fails.
  common::ShowConnectedTo(*StatusBar1, LoginDatabase);
  grid::BusyCursor busy;
  IBQuery1.Open();
}

void TfrmMain::IBDatabase1BeforeDisconnect() {
  // Closed while the connection still stands, since the commit that follows the close needs the
  // server.
  IBQuery1.Close();
}

void TfrmMain::IBDatabase1AfterDisconnect() {
  common::ShowDisconnected(*StatusBar1);
}

void TfrmMain::IBQuery1BeforeOpen() {
  // IBTransaction1 has autoStart off, so the query depends on this start.
  common::StartSummaryTransaction(IBTransaction1);
}

void TfrmMain::IBQuery1AfterClose() {
  common::CommitSummaryTransaction(IBTransaction1);
}

void TfrmMain::IBQuery1CalcFields() {
  CalculateActivityRow(IBQuery1);
}

void TfrmMain::cxGrid1DBTableView1DblClick() {
  // Read before the query is closed below: the account is needed again to find the row afterwards.
  const std::int32_t account = IBQuery1.FieldByName("ACCOUNT").AsInteger();
  {
    // Freed when this block ends, also when re-reading the summary fails below.
    TfrmDiaryDetails details(IBDatabase1, GridTableViewStyleSheetDevExpress);
    // Must be set before exec, because the dialog passes it to its own query when it is first
    // activated.
    details.PatientAccount = account;
    // Returns once the dialog has agreed to close. Its edits are committed in its own transaction,
    // so the summary reopened below can read them.
    details.exec();
  }
  // The grid shows what the details window changed; the same patient stays focused.
  IBQuery1.Close();
  // A connection lost meanwhile has been reported by the details window: nothing to read.
  if (!IBDatabase1.Connected()) return;
  grid::BusyCursor busy;
  IBQuery1.Open();
  // 0 means there was no account to return to. With account 417 focused before, the reopened list
  // is searched for 417.
  if (account != 0) IBQuery1.Locate("ACCOUNT", account);
}

void TfrmMain::AccountLedger1Click() {
  // The shortcut can be pressed while logged out or with an empty summary, when there is no
  // account to show. An open query also means that the transaction handed to the ledger has been
  // started.
  if (!IBQuery1.Active() || IBQuery1.IsEmpty()) return;
  drilldown::TfrmAccountLedger ledger(IBDatabase1, IBTransaction1,
                                      IBQuery1.FieldByName("ACCOUNT").AsInteger(),
                                      GridTableViewStyleSheetDevExpress, this);
  // Filled before it is shown, so an exception while reading leaves no empty ledger on the screen.
  ledger.Load();
  ledger.exec();
}

}  // namespace mirolet::diarystats
