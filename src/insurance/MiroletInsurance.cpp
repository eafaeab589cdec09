// MiroletInsurance: the health company payments checker.

#include <QApplication>

#include <memory>

#include "login.h"
#include "main.h"
#include "platform.h"
#include "startup.h"

int main(int argc, char** argv) {
  mirolet::common::PreferXcbPlatform();
  QApplication app(argc, argv);
  auto form = mirolet::common::CreateMainForm<mirolet::insurance::TfrmMain>();
  if (!form) return mirolet::common::kStartFailedExitCode;
  mirolet::insurance::frmMain = form.get();
  form->show();
  // Never shown: creating it makes sure the settings key exists before the first login.
  mirolet::common::TLog_In Log_In(*form);
  return app.exec();
}
