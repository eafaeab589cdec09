// MiroletInsurance: the health company payments checker.

#include <QApplication>

#include <cstdlib>
#include <memory>

#include "error_display.h"
#include "login.h"
#include "main.h"
#include "platform.h"

int main(int argc, char** argv) {
  mirolet::common::PreferXcbPlatform();
  QApplication app(argc, argv);
  std::unique_ptr<mirolet::insurance::TfrmMain> form;
  try {
    form = std::make_unique<mirolet::insurance::TfrmMain>();
  } catch (const std::exception& e) {
    mirolet::common::ShowApplicationError(QString::fromUtf8(e.what()));
    return 1;
  }
  mirolet::insurance::frmMain = form.get();
  form->show();
  // Never shown: creating it makes sure the settings key exists before the first login.
  mirolet::common::TLog_In Log_In(*form);
  return app.exec();
}
