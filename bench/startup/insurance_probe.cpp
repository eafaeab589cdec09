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
  return mirolet::common::RunMainForm(mirolet::insurance::frmMain, mirolet::common::ShowAs::Normal,
                                      [](mirolet::insurance::TfrmMain& form) {
                                        mirolet::bench::ReportFirstPaint(form);
                                        return std::make_unique<mirolet::login::TLog_In>(form);
                                      });
}
