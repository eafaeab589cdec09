// MiroletDiaryStats: the diary statistics tool.

#include <QApplication>

#include <memory>

#include "common/startup.h"
#include "common/termination_signals.h"
#include "diarystats/main.h"
#include "grid/server_wait.h"
#include "platform/qt_platform.h"

int main(int argc, char** argv) {
  mirolet::common::HoldTerminationSignals();
  // Must precede the QApplication, which loads its platform plugin as it is constructed.
  mirolet::platform::ChooseQtPlatform();
  QApplication app(argc, argv);
  // Both guards are named locals, so they last through app.exec() and are destroyed before app.
  const mirolet::common::TerminationWatch endOnSignal;
  const mirolet::grid::ServerWait waitForServer;
  auto form = mirolet::common::CreateMainForm<mirolet::diarystats::TfrmMain>();
  if (!form) return mirolet::common::kStartFailedExitCode;
  // A plain pointer; form keeps the ownership until main returns.
  mirolet::diarystats::frmMain = form.get();
  form->showMaximized();
  return app.exec();
}
