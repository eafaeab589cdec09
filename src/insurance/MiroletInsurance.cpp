// MiroletInsurance: the health company payments checker.

#include <QApplication>

#include "common/platform.h"
#include "common/termination_signals.h"
#include "insurance/program.h"

int main(int argc, char** argv) {
  mirolet::common::HoldTerminationSignals();
  mirolet::common::PreferXcbPlatform();
  QApplication app(argc, argv);
  const mirolet::common::TerminationWatch endOnSignal;
  return mirolet::insurance::RunProgram();
}
