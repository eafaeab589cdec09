// Ending the program as a normal end; the signals themselves are taken in the file for the
// operating system.
#include "common/termination_signals.h"

#include <QApplication>
#include <QWidget>

#include "data/call_waiter.h"

namespace mirolet::common {
namespace {

// Closes a top-level widget and says whether it went; one that refuses to close (a window whose
// close failed and said why) stays, and leaving the event loops ends the program all the same.
bool Closed(QWidget* (*active)()) {
  QWidget* top = active();
  if (!top) return false;
  top->close();
  return active() != top;
}

}  // namespace

void EndProgram() {
  // A call under way ends first, by closing its connection: no window closes while it waits
  // for the server, and a server that does not answer must not keep the program.
  data::EndAllCalls();
  QCoreApplication::exit(0);
  while (Closed(&QApplication::activePopupWidget)) {
  }
  while (Closed(&QApplication::activeModalWidget)) {
  }
}

}  // namespace mirolet::common
