// MiroletInsurance: the health company payments checker.

#include <QApplication>

#include "common/termination_signals.h"
#include "grid/server_wait.h"
#include "insurance/program.h"
#include "platform/qt_platform.h"

int main(int argc, char** argv) {
  mirolet::common::HoldTerminationSignals();
  // Must precede QApplication, which loads its platform plugin while it is being built; a choice
  // made later would have no effect on this run.
  mirolet::platform::ChooseQtPlatform();
  QApplication app(argc, argv);
  const mirolet::common::TerminationWatch endOnSignal;
  const mirolet::grid::ServerWait waitForServer;
  return mirolet::insurance::RunProgram();
}
