// MiroletInsurance: the health company payments checker.

#include <QApplication>

#include "common/platform.h"
#include "insurance/program.h"

int main(int argc, char** argv) {
  mirolet::common::PreferXcbPlatform();
  QApplication app(argc, argv);
  return mirolet::insurance::RunProgram();
}
