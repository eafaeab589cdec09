#include "insurance/program.h"

#include <QApplication>

#include "common/startup.h"
#include "insurance/main.h"
#include "login/login.h"

namespace mirolet::insurance {

int RunProgram() {
  auto form = common::CreateMainForm<TfrmMain>();
  if (!form) return common::kStartFailedExitCode;
  frmMain = form.get();
  // Never shown: creating it makes sure the settings key exists, before the window is up and
  // so before the first login.
  login::TLog_In Log_In(*form);
  form->show();
  return QApplication::exec();
}

}  // namespace mirolet::insurance
