#pragma once
// The payments checker's main window: login, connection, and the health company payments
// summary loaded under the busy sweep.

#include <QMainWindow>

#include <memory>

#include "common/status_line.h"
#include "data/client_library.h"
#include "data/database.h"
#include "data/query.h"
#include "data/transaction.h"
#include "grid/data_grid.h"
#include "login/login_handover.h"

class QFrame;
class QLabel;
class QMenu;
class QAction;

namespace mirolet::insurance {

class TfrmMain : public QMainWindow, public login::TLoginHandOver {
  Q_OBJECT

 public:
  // Loads the client library with the data-access components: throws when it is missing.
  explicit TfrmMain(std::shared_ptr<data::ClientLibrary> library = data::ClientLibrary::Shared());
  ~TfrmMain() override;

  // Components, by their design names (also their object names).
  QLabel* Panel1;                  // the band of instructions across the top
  grid::DataGrid* cxGrid1;         // the payments summary, a row per health company
  QFrame* Panel2;                  // the bottom band: the sweep, the message strip, the status
  common::StatusLine* StatusBar1;  // what the window is connected to, or "Disconnected"
  QWidget* Panel3;                 // where the sweep runs while the summary loads
  QLabel* Panel4;                  // the message strip: "Please wait..." while loading
  QMenu* File1;                    // the File menu
  QAction* LogIn1;                 // File > Log In
  QAction* Exit1;                  // File > Exit

  data::Database IBDatabase1;        // the connection to the practice
  data::Transaction IBTransaction1;  // the summary's, which its drill-downs read in too
  data::Query IBQuery1;              // the payments summary statement

  bool LoginSucceeded = false;

  // Event handlers, named after their components.
  void LogIn1Click();
  void IBDatabase1AfterConnect();
  void IBDatabase1AfterDisconnect();
  void IBQuery1BeforeOpen();
  void IBQuery1AfterOpen();
  void IBQuery1AfterClose();
  void IBQuery1CalcFields();
  void RetrieveData();
  // Double click or Enter on a company row: that company's accounts, in the summary's
  // transaction.
  void cxGrid1DBTableView1Activate();

  // The status line's text.
  QString StatusText() const;

 private:
  void CreateComponents();
  void BindEvents();
};

// The one main window, reachable program-wide.
extern TfrmMain* frmMain;

}  // namespace mirolet::insurance
