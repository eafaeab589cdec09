/*
 * Builds the payments checker's main window and runs its one flow: log in, connect, ask, then load
 * the summary while a worker thread animates a strip. The load blocks the user-interface thread,
 * so pending events are processed by hand before it starts. IBDatabase1, IBTransaction1 and
 * IBQuery1 are shared with the drill-down window opened from a company row, which reads in the
 * summary's still open transaction. Closing the query commits that transaction, so the query has
 * to be closed before the connection.
 */
#include "insurance/main.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QTableView>
#include <QVBoxLayout>

#include "common/fonts.h"
#include "common/grid_errors.h"
#include "common/guard.h"
#include "common/inform_and_confirm.h"
#include "common/main_window_events.h"
#include "common/main_window_parts.h"
#include "data/error.h"
#include "grid/busy_cursor.h"
#include "grid/grid_style.h"
#include "grid/text_codec.h"
#include "insurance/animation_thread.h"
#include "insurance/company_accounts_window.h"
#include "insurance/payments_summary.h"
#include "login/connection_settings.h"
#include "login/login.h"

namespace mirolet::insurance {

TfrmMain* frmMain = nullptr;

namespace {

// Lets the window paint what it has just been told (cursor, texts, the sweep's first frames)
// before the thread blocks; user input waits, so no second action can start meanwhile.
void ProcessPendingMessages() {
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

// The database, transaction and query are built in that order because each later one refers to the
// earlier ones; destruction runs the other way round. CreateComponents comes before BindEvents
// because the component pointers have no value until it has run, and BindEvents dereferences them.
TfrmMain::TfrmMain(std::shared_ptr<data::ClientLibrary> library)
    : IBDatabase1(std::move(library)),
      IBTransaction1(IBDatabase1),
      IBQuery1(IBDatabase1, IBTransaction1, "IBQuery1") {
  CreateComponents();
  BindEvents();
  DefinePaymentsSummary(IBQuery1);
  common::ShowSummary(*cxGrid1, IBQuery1, IBDatabase1);
}

TfrmMain::~TfrmMain() {
  // Cleared only when it points at this window, so destroying another instance leaves the
  // program-wide pointer intact.
  if (frmMain == this) frmMain = nullptr;
}

void TfrmMain::CreateComponents() {
  const common::MainWindowBody body =
      common::BuildMainWindow(*this, {.title = "Mirolet Health Company Payments Checker",
                                      .restoredSize = QSize(968, 533),
                                      .restoredPosition = QPoint(40, 106),
                                      .loginCaption = "Log In...",
                                      .bandCaption = "Please click File then click Log In."});
  common::KeepMenuAndBand(*this, body);
  QWidget* central = body.central;
  QVBoxLayout* layout = body.layout;

  cxGrid1 = common::AddSummaryGrid(body, "Health company payments");
  cxGrid1->SetStyleSheet(grid::GridTableViewStyleSheetDevExpress());
  // Columns find their data by fieldName, so this order may differ from the statement's: PAYCOUNT
  // stands before TOTALPAY here. Captions are given for just the three fields that
  // DefinePaymentsSummary leaves without a display label.
  cxGrid1->SetColumns({
      {.name = "cxGrid1DBTableView1NAME", .fieldName = "NAME", .width = 190},
      {.name = "cxGrid1DBTableView1NUMTREAT",
       .fieldName = "NUMTREAT",
       .width = 152,
       .kind = grid::ColumnKind::Number},
      {.name = "cxGrid1DBTableView1TOTALTREAT",
       .fieldName = "TOTALTREAT",
       .width = 173,
       .kind = grid::ColumnKind::Money},
      {.name = "cxGrid1DBTableView1DBColumn1",
       .fieldName = "PAYCOUNT",
       .caption = "# Payments",
       .width = 111,
       .kind = grid::ColumnKind::Number},
      {.name = "cxGrid1DBTableView1TOTALPAY",
       .fieldName = "TOTALPAY",
       .width = 125,
       .kind = grid::ColumnKind::Money},
      {.name = "cxGrid1DBTableView1DBColumn2",
       .fieldName = "IsBalanced",
       .caption = "Balanced",
       .width = 103,
       .kind = grid::ColumnKind::CheckBox},
      {.name = "cxGrid1DBTableView1DBColumn3",
       .fieldName = "Balance",
       .caption = "Balance",
       .width = 85,
       .kind = grid::ColumnKind::Money},
  });
  cxGrid1->SetFooter({
      {.fieldName = "NUMTREAT", .kind = grid::SummaryKind::Count, .format = "Count = 0"},
      {.fieldName = "TOTALTREAT", .kind = grid::SummaryKind::Sum, .format = "Total = £0.00"},
      {.fieldName = "PAYCOUNT", .kind = grid::SummaryKind::Count, .format = "Count = 0"},
      {.fieldName = "TOTALPAY", .kind = grid::SummaryKind::Sum, .format = "Total = £0.00"},
      {.fieldName = "Balance", .kind = grid::SummaryKind::Sum, .format = "Balance = £0.00"},
  });

  // The status area: the sweep strip and the message strip above the status line.
  Panel2 = new QFrame(central);
  Panel2->setObjectName("Panel2");
  Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Panel2->setLineWidth(1);
  // The bevel takes 1 pixel at top and bottom and the strip 12, which leaves 33 - 2 - 12 = 19 for
  // the status line.
  Panel2->setFixedHeight(33);
  auto* statusLayout = new QVBoxLayout(Panel2);
  // Inside the bevel: the strip's top-left corner at (1, 1), the status line at the bottom.
  statusLayout->setContentsMargins(0, 0, 0, 0);
  statusLayout->setSpacing(0);
  auto* strip = new QHBoxLayout();
  strip->setSpacing(0);
  Panel3 = new QWidget(Panel2);
  Panel3->setObjectName("Panel3");
  Panel3->setFixedSize(310, 12);
  Panel3->setAutoFillBackground(true);
  // RetrieveData passes this same palette role to the sweep as its back colour; the two must
  // agree, or the strip changes shade while the bar runs.
  Panel3->setBackgroundRole(QPalette::Button);
  // The sweep draws on the panel's own window from another thread.
  Panel3->setAttribute(Qt::WA_NativeWindow);
  Panel4 = new QLabel(Panel2);
  Panel4->setObjectName("Panel4");
  Panel4->setFixedHeight(12);
  Panel4->setAlignment(Qt::AlignCenter);
  Panel4->setFont(common::MappedPixelFont("MS Sans Serif", 11, common::FontWeight::Bold));
  strip->addWidget(Panel3);
  strip->addWidget(Panel4, 1);
  statusLayout->addLayout(strip);
  StatusBar1 = new common::StatusLine(Panel2);
  StatusBar1->setObjectName("StatusBar1");
  statusLayout->addWidget(StatusBar1);
  layout->addWidget(Panel2);

  setCentralWidget(central);
}

void TfrmMain::BindEvents() {
  common::BindMainWindowEvents(*this);
  common::ConnectGuarded(Exit1, &QAction::triggered, this, [this] { close(); });
  IBQuery1.AfterOpen = [this](data::Query&) { IBQuery1AfterOpen(); };
  common::ShowGridErrors(*cxGrid1);
  cxGrid1->OnActivate = common::GuardedHandler([this] { cxGrid1DBTableView1Activate(); });
}

QString TfrmMain::StatusText() const {
  return StatusBar1->text();
}

// A cancelled dialog leaves LoginSucceeded false but does not touch an existing connection or the
// summary on show.
void TfrmMain::LogIn1Click() {
  LoginSucceeded = false;
  {
    // A fresh dialog for every login, freed when this block ends, however it ends.
    login::TLog_In dialog(*this);
    if (dialog.exec() == QDialog::Accepted) {
      // The query goes first: IBQuery1AfterClose commits the transaction, which needs the
      // connection still up.
      login::DropConnection([this] {
        IBQuery1.Close();
        IBDatabase1.Close();
      });
      login::ApplyLogin(IBDatabase1, *this);
      // A failed open leaves LoginSucceeded false, so the question about retrieving data is not
      // asked.
      if (common::GuardedInformation([this] { IBDatabase1.Open(); })) LoginSucceeded = true;
    }
  }
  if (LoginSucceeded && common::AskConfirmation("Retrieve data?")) RetrieveData();
}

void TfrmMain::IBDatabase1AfterConnect() {
  common::ShowConnectedTo(*StatusBar1, LoginDatabase);
}

void TfrmMain::IBDatabase1AfterDisconnect() {
  common::ShowDisconnected(*StatusBar1);
}

void TfrmMain::RetrieveData() {
  // What a screen reader says of the strip while the sweep runs there.
  struct BusyName {
    QWidget* panel;
    explicit BusyName(QWidget* p) : panel(p) { panel->setAccessibleName("Busy"); }
    ~BusyName() { panel->setAccessibleName(QString()); }
    BusyName(const BusyName&) = delete;
    BusyName& operator=(const BusyName&) = delete;
  } busyName(Panel3);
  // Panel3 is 310 by 12, so the adjusted rectangle is QRect(1, 1, 308, 10). At a scale of 1 an
  // edge moves 308 div 50 = 6 pixels a frame and needs 52 frames to cross, about 1.3 seconds of 25
  // ms pauses.
  TAnimationThread sweep(Panel3, Panel3->rect().adjusted(1, 1, -1, -1),
                         Panel3->palette().color(QPalette::Button), grid::ColorFromNumber(15451300),
                         25);
  ProcessPendingMessages();
  grid::BusyCursor busy;
  try {
    IBQuery1.Open();
  } catch (...) {
    // The cursor and the strip are put back before the error travels on to whoever reports it.
    // Panel4 is cleared here because IBQuery1AfterOpen does that only for an open that succeeds.
    busy.Restore();
    sweep.Terminate();
    Panel4->clear();
    throw;
  }
  busy.Restore();
  // Returns without waiting; the worker may still be in its last frame's pause and then has the
  // panel repaint itself.
  sweep.Terminate();
}

// The transaction starts before the statement runs and lasts until IBQuery1AfterClose, so it
// covers the whole time the summary is open. Events are processed last, so that the text just set
// is painted before the open blocks.
void TfrmMain::IBQuery1BeforeOpen() {
  common::StartSummaryTransaction(IBTransaction1);
  Panel2->show();
  Panel4->setText("Please wait...");
  ProcessPendingMessages();
}

void TfrmMain::IBQuery1AfterOpen() {
  Panel4->clear();
}

void TfrmMain::IBQuery1AfterClose() {
  common::CommitSummaryTransaction(IBTransaction1);
}

// With payments of 120.00 and treatments of 150.50 the row gets IsBalanced false and Balance
// -30.50.
void TfrmMain::IBQuery1CalcFields() {
  CalculatePaymentsRow(IBQuery1);
}

void TfrmMain::cxGrid1DBTableView1Activate() {
  if (!IBQuery1.Active() || IBQuery1.IsEmpty()) return;
  const data::Field& name = IBQuery1.FieldByName("NAME");
  CompanyRow company;
  // A null name leaves company.name unset, which selects the statement for patients without a
  // named company. An empty but non-null name still counts as a name and is matched through the
  // :name parameter.
  if (!name.IsNull()) company.name = name.AsString();
  // The query parameter keeps the server's bytes; the decoded text is only for showing.
  TfrmCompanyAccounts accounts(IBDatabase1, IBTransaction1, company,
                               grid::DecodeText(name.TextSet(), company.name.value_or("")),
                               cxGrid1->StyleSheet(), this);
  // Loading comes before exec, so if it throws, the window is never shown.
  accounts.Load();
  accounts.exec();
}

}  // namespace mirolet::insurance
