#pragma once
// The diary statistics tool's main window: login, the patient activity summary, and the
// diary details of a patient on a double click.

#include <QMainWindow>

#include <memory>

#include "common/status_line.h"
#include "data/client_library.h"
#include "data/database.h"
#include "data/query.h"
#include "data/transaction.h"
#include "grid/data_grid.h"
#include "grid/grid_style.h"
#include "login/login_handover.h"

class QAction;
class QLabel;
class QMenu;

namespace mirolet::diarystats {

class TfrmMain : public QMainWindow, public login::TLoginHandOver {
  Q_OBJECT

 public:
  // Loads the client library with the data-access components: throws when it is missing.
  explicit TfrmMain(std::shared_ptr<data::ClientLibrary> library = data::ClientLibrary::Shared());
  ~TfrmMain() override;

  // Components, by their design names (also their object names).
  QMenu* File1;             // the File menu
  QAction* LogIn1;          // File > Log In
  QAction* Exit1;           // File > Exit
  QLabel* Panel1;           // the band of instructions across the top
  grid::DataGrid* cxGrid1;  // the activity summary, a row per account with appointments
  // In the grid's context menu, with its shortcut: the focused account's ledger.
  QAction* AccountLedger1;
  common::StatusLine* StatusBar1;  // what the window is connected to, or "Disconnected"

  data::Database IBDatabase1;        // the connection to the practice
  data::Transaction IBTransaction1;  // the summary's
  data::Query IBQuery1;              // the activity summary statement
  const grid::GridStyleSheet& GridTableViewStyleSheetDevExpress;

  // Event handlers, named after their components.
  void LogIn1Click();
  void Exit1Click();
  bool FormCloseQuery();
  void IBDatabase1AfterConnect();
  void IBDatabase1BeforeDisconnect();
  void IBDatabase1AfterDisconnect();
  void IBQuery1BeforeOpen();
  void IBQuery1AfterClose();
  void IBQuery1CalcFields();
  void cxGrid1DBTableView1DblClick();
  // The focused account's ledger, read in the summary's transaction.
  void AccountLedger1Click();

  QString StatusText() const;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateComponents();
  void BindEvents();
};

// The one main window, reachable program-wide.
extern TfrmMain* frmMain;

}  // namespace mirolet::diarystats
