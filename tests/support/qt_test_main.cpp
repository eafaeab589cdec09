// main() for window tests: a real QApplication on the X server that xvfb-run provides.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "grid/server_wait.h"
#include "support/own_display.h"
#include "support/session_bus.h"

int main(int argc, char** argv) {
  // Before anything reads DISPLAY; goes after the application and its windows.
  const mirolet::test::OwnDisplay display(argc, argv);
  // Settings go to a folder of the test's own, never the user's.
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "xcb");
  mirolet::test::KeepOffTheSessionBus();
  QApplication app(argc, argv);
  const mirolet::grid::ServerWait waitForServer;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
