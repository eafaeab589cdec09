// Start-up probe: MiroletDiaryStats's main() as it is, told when its window is first painted.
#include <QApplication>

#include <variant>

#include "common/startup.h"
#include "diarystats/main.h"
#include "first_paint.h"
#include "platform/qt_platform.h"

int main(int argc, char** argv) {
  mirolet::platform::ChooseQtPlatform();
  QApplication app(argc, argv);
  return mirolet::common::RunMainForm(mirolet::diarystats::frmMain,
                                      mirolet::common::ShowAs::Maximised,
                                      [](mirolet::diarystats::TfrmMain& form) {
                                        mirolet::bench::ReportFirstPaint(form);
                                        return std::monostate();
                                      });
}
