// Start-up probe: MiroletDiaryStats's main() as it is, told when its window is first painted.
#include <QApplication>

#include <memory>

#include "common/platform.h"
#include "common/startup.h"
#include "diarystats/main.h"
#include "first_paint.h"

int main(int argc, char** argv) {
  mirolet::common::PreferXcbPlatform();
  QApplication app(argc, argv);
  auto form = mirolet::common::CreateMainForm<mirolet::diarystats::TfrmMain>();
  if (!form) return mirolet::common::kStartFailedExitCode;
  mirolet::diarystats::frmMain = form.get();
  mirolet::bench::ReportFirstPaint(*form);
  form->showMaximized();
  return app.exec();
}
