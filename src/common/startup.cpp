/*
 * Runs a program's main function inside set-up objects held on one stack frame.
 */
#include "common/startup.h"

#include "common/termination_signals.h"
#include "grid/server_wait.h"
#include "platform/qt_platform.h"

namespace mirolet::common {

int RunApplication(int& argc, char** argv, const std::function<int()>& run) {
  HoldTerminationSignals();
  platform::ChooseQtPlatform();
  QApplication app(argc, argv);
  // Locals are destroyed in reverse order after run returns, so app outlives both.
  const TerminationWatch endOnSignal;
  const grid::ServerWait waitForServer;
  return run();
}

}  // namespace mirolet::common
