// Start-up probe: MiroletInsurance's main() as it is, told when its window is first painted.
#include <QApplication>

#include <memory>

#include "common/startup.h"
#include "first_paint.h"
#include "insurance/main.h"
#include "login/login.h"
#include "platform/qt_platform.h"

int main(int argc, char** argv) {
  mirolet::platform::ChooseQtPlatform();
  QApplication app(argc, argv);
  auto form = mirolet::common::CreateMainForm<mirolet::insurance::TfrmMain>();
  if (!form) return mirolet::common::kStartFailedExitCode;
  mirolet::insurance::frmMain = form.get();
  mirolet::bench::ReportFirstPaint(*form);
  mirolet::login::TLog_In Log_In(*form);
  form->show();
  return app.exec();
}
