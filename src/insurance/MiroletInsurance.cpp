// MiroletInsurance: the health company payments checker.

#include "common/startup.h"
#include "insurance/program.h"

int main(int argc, char** argv) {
  return mirolet::common::RunApplication(argc, argv, mirolet::insurance::RunProgram);
}
