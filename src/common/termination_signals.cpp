// Ending the program as a normal end; the signals themselves are taken in the file for the
// operating system.
#include "common/termination_signals.h"

#include <QApplication>
#include <QWidget>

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
  QCoreApplication::exit(0);
  while (Closed(&QApplication::activePopupWidget)) {
  }
  while (Closed(&QApplication::activeModalWidget)) {
  }
}

}  // namespace mirolet::common
