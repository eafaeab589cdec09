// MiroletDiaryStats: the diary statistics tool.

#include <QApplication>

#include <memory>

#include "error_display.h"
#include "main.h"
#include "platform.h"

int main(int argc, char** argv) {
  mirolet::common::PreferXcbPlatform();
  QApplication app(argc, argv);
  std::unique_ptr<mirolet::diarystats::TfrmMain> form;
  try {
    form = std::make_unique<mirolet::diarystats::TfrmMain>();
  } catch (const std::exception& e) {
    mirolet::common::ShowApplicationError(QString::fromUtf8(e.what()));
    return 1;
  }
  mirolet::diarystats::frmMain = form.get();
  form->showMaximized();
  return app.exec();
}
