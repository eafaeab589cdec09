// The windows a screen reader is asked about: the payments checker's main window, the diary
// statistics' main window and a login dialog over them, shown until stdin closes. Prints
// "ready" once they are on the screen.
#include <QApplication>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>
#include <cstdio>

#include "diarystats/main.h"
#include "insurance/main.h"
#include "login/login.h"

int main(int argc, char** argv) {
  QTemporaryDir config;  // settings of its own, never the user's
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  mirolet::insurance::TfrmMain payments;
  mirolet::insurance::frmMain = &payments;
  mirolet::diarystats::TfrmMain diary;
  mirolet::diarystats::frmMain = &diary;
  mirolet::login::TLog_In login(payments);
  payments.show();
  diary.show();
  login.show();
  if (!QTest::qWaitForWindowExposed(&login) || !QTest::qWaitForWindowExposed(&payments)) return 1;
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
    char buffer[64];
    if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) app.quit();
  });
  std::puts("ready");
  std::fflush(stdout);
  return app.exec();
}
