#pragma once
// What both main windows do as their connection and their summary change: the summary reads in
// the window's transaction, started as it opens and committed as it closes, and the status line
// says what the window is connected to. The windows' handlers keep their design names and call
// these, doing their own part around them.

#include <QAction>
#include <QString>

#include "common/guard.h"

namespace mirolet::data {
class Query;
class Transaction;
}  // namespace mirolet::data

namespace mirolet::common {

class StatusLine;

// The summary opens in the window's transaction: started here unless it is running already.
void StartSummaryTransaction(data::Transaction& transaction);

// Closing the summary ends what it read: the running transaction is committed.
void CommitSummaryTransaction(data::Transaction& transaction);

// The login's database, which the window is now connected to.
void ShowConnectedTo(StatusLine& status, const QString& database);

// A dropped connection must not leave the old target on show.
void ShowDisconnected(StatusLine& status);

// Binds File > Log In and the connection's and summary's events both windows handle to the
// window's handlers of their design names. The window binds what is its own.
template <class Window>
void BindMainWindowEvents(Window& window) {
  ConnectGuarded(window.LogIn1, &QAction::triggered, &window, [&window] { window.LogIn1Click(); });
  window.IBDatabase1.AfterConnect = [&window] { window.IBDatabase1AfterConnect(); };
  window.IBDatabase1.AfterDisconnect = [&window] { window.IBDatabase1AfterDisconnect(); };
  window.IBQuery1.BeforeOpen = [&window](data::Query&) { window.IBQuery1BeforeOpen(); };
  window.IBQuery1.AfterClose = [&window](data::Query&) { window.IBQuery1AfterClose(); };
  window.IBQuery1.OnCalcFields = [&window](data::Query&) { window.IBQuery1CalcFields(); };
}

}  // namespace mirolet::common
