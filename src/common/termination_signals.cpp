// Ending the program as a normal end; the signals themselves are taken in the file for the
// operating system.
#include "common/termination_signals.h"

#include <QApplication>
#include <QWidget>

#include "grid/read_progress.h"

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
  // A read under way ends first: no window closes while its rows arrive.
  grid::ReadProgress::StopAll();
  QCoreApplication::exit(0);
  while (Closed(&QApplication::activePopupWidget)) {
  }
  while (Closed(&QApplication::activeModalWidget)) {
  }
}

}  // namespace mirolet::common
