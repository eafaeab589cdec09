#include "diarystats/main.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QTableView>
#include <QVBoxLayout>

#include "common/account_ledger_window.h"
#include "common/connection_settings.h"
#include "common/error_display.h"
#include "common/fonts.h"
#include "common/frame_fit.h"
#include "common/guard.h"
#include "common/login.h"
#include "common/main_window_parts.h"
#include "common/message_boxes.h"
#include "common/practice_name.h"
#include "diarystats/activity_summary.h"
#include "diarystats/diarydetails.h"
#include "grid/busy_cursor.h"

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
  CreateComponents();
  BindEvents();
  DefineActivitySummary(IBQuery1);
  cxGrid1->SetDataSet(&IBQuery1);
  // A printed report names the practice: the connection target.
  cxGrid1->SetReportSource(common::PracticeNameOf(IBDatabase1));
}

TfrmMain::~TfrmMain() {
  if (frmMain == this) frmMain = nullptr;
}

void TfrmMain::CreateComponents() {
  setWindowTitle("Mirolet Diary Statistics");
  setFont(common::ClassicFont());
  // Its bounds when restored; it opens maximised.
  new common::FrameFit(*this, {QSize(862, 480), QPoint(95, 143)});

  const common::FileMenu menu = common::AddFileMenu(*this, "Log In..");
  File1 = menu.File1;
  LogIn1 = menu.LogIn1;
  Exit1 = menu.Exit1;

  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  Panel1 =
      common::MakeTopBand(central, "Double left click a patient to view their diary appointments");
  layout->addWidget(Panel1);

  cxGrid1 = new grid::DataGrid(central);
  cxGrid1->setObjectName("cxGrid1");
  cxGrid1->View()->setAccessibleName("Patient activity");
  cxGrid1->SetEditable(false);
  cxGrid1->SetReadTexts({"the summary", "Reading the summary was stopped; no figures are shown."});
  cxGrid1->SetStyleSheet(GridTableViewStyleSheetDevExpress);
  using grid::ColumnKind;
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
  layout->addWidget(cxGrid1, 1);

  // Not the main window's own status bar: menus write their status tips into that one.
  StatusBar1 = new common::StatusLine(central);
  StatusBar1->setObjectName("StatusBar1");
  layout->addWidget(StatusBar1);
  setCentralWidget(central);
}

void TfrmMain::BindEvents() {
  connect(LogIn1, &QAction::triggered, this,
          [this] { common::Guarded([this] { LogIn1Click(); }); });
  connect(Exit1, &QAction::triggered, this, [this] { Exit1Click(); });
  IBDatabase1.AfterConnect = [this] { IBDatabase1AfterConnect(); };
  IBDatabase1.BeforeDisconnect = [this] { IBDatabase1BeforeDisconnect(); };
  IBDatabase1.AfterDisconnect = [this] { IBDatabase1AfterDisconnect(); };
  IBQuery1.BeforeOpen = [this](data::Query&) { IBQuery1BeforeOpen(); };
  IBQuery1.AfterClose = [this](data::Query&) { IBQuery1AfterClose(); };
  IBQuery1.OnCalcFields = [this](data::Query&) { IBQuery1CalcFields(); };
  cxGrid1->OnDoubleClick = [this] { common::Guarded([this] { cxGrid1DBTableView1DblClick(); }); };
  // Enter on a row opens the details as the double click does, for the keyboard.
  cxGrid1->OnActivate = cxGrid1->OnDoubleClick;
  connect(AccountLedger1, &QAction::triggered, this,
          [this] { common::Guarded([this] { AccountLedger1Click(); }); });
  cxGrid1->OnError = [](const std::exception& e) {
    common::ShowDefaultError(QString::fromUtf8(e.what()));
  };
}

QString TfrmMain::StatusText() const {
  return StatusBar1->text();
}

void TfrmMain::LogIn1Click() {
  // A fresh dialog for every login, freed when this handler ends, however it ends.
  common::TLog_In dialog(*this);
  if (dialog.exec() != QDialog::Accepted) return;
  common::DropConnection([this] { IBDatabase1.SetConnected(false); });
  common::ApplyLogin(IBDatabase1, *this);
  // Attach and the summary it opens: either failure is shown, and the sequence ends.
  common::GuardedInformation([this] { IBDatabase1.SetConnected(true); });
}

void TfrmMain::Exit1Click() {
  close();
}

bool TfrmMain::FormCloseQuery() {
  if (!common::AskConfirmation("Close this program?")) return false;
  try {
    common::DropConnection([this] { IBDatabase1.SetConnected(false); });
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
  StatusBar1->setText("Connected to " + LoginDatabase);
  grid::BusyCursor busy;
  IBQuery1.Open();
}

void TfrmMain::IBDatabase1BeforeDisconnect() {
  IBQuery1.Close();
}

void TfrmMain::IBDatabase1AfterDisconnect() {
  StatusBar1->setText("Disconnected");
}

void TfrmMain::IBQuery1BeforeOpen() {
  if (!IBTransaction1.InTransaction()) IBTransaction1.StartTransaction();
}

void TfrmMain::IBQuery1AfterClose() {
  if (IBTransaction1.InTransaction()) IBTransaction1.Commit();
}

void TfrmMain::IBQuery1CalcFields() {
  CalculateActivityRow(IBQuery1);
}

void TfrmMain::cxGrid1DBTableView1DblClick() {
  const std::int32_t account = IBQuery1.FieldByName("ACCOUNT").AsInteger();
  {
    // Freed when this block ends, also when re-reading the summary fails below.
    TfrmDiaryDetails details(IBDatabase1, GridTableViewStyleSheetDevExpress);
    details.PatientAccount = account;
    details.exec();
  }
  // The grid shows what the details window changed; the same patient stays focused.
  IBQuery1.Close();
  grid::BusyCursor busy;
  IBQuery1.Open();
  if (account != 0) IBQuery1.Locate("ACCOUNT", account);
}

void TfrmMain::AccountLedger1Click() {
  if (!IBQuery1.Active() || IBQuery1.IsEmpty()) return;
  common::TfrmAccountLedger ledger(IBDatabase1, IBTransaction1,
                                   IBQuery1.FieldByName("ACCOUNT").AsInteger(),
                                   GridTableViewStyleSheetDevExpress, this);
  ledger.Load();
  ledger.exec();
}

}  // namespace mirolet::diarystats
