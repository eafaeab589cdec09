// Start-up probe: MiroletDiaryStats's main() as it is, told when its window is first painted.
#include <QApplication>

#include <memory>

#include "common/startup.h"
#include "diarystats/main.h"
#include "first_paint.h"
#include "platform/qt_platform.h"

int main(int argc, char** argv) {
  mirolet::platform::ChooseQtPlatform();
  QApplication app(argc, argv);
  auto form = mirolet::common::CreateMainForm<mirolet::diarystats::TfrmMain>();
  if (!form) return mirolet::common::kStartFailedExitCode;
  mirolet::diarystats::frmMain = form.get();
  mirolet::bench::ReportFirstPaint(*form);
  form->showMaximized();
  return app.exec();
}
