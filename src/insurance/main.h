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

  QLabel* Panel1;
  grid::DataGrid* cxGrid1;
  QFrame* Panel2;
  common::StatusLine* StatusBar1;
  QWidget* Panel3;
  QLabel* Panel4;
  QMenu* File1;
  QAction* LogIn1;
  QAction* Exit1;

  data::Database IBDatabase1;
  data::Transaction IBTransaction1;
  data::Query IBQuery1;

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
