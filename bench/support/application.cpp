#include "application.h"

#include <QApplication>
#include <QTemporaryDir>

#include <iostream>

#include "grid/server_wait.h"

namespace mirolet::bench {

namespace {

// The offscreen platform says now and then what it cannot do for a window; nothing a
// benchmark measures depends on it.
QtMessageHandler standardHandler = nullptr;

void DropPlatformNotes(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.contains(QLatin1String("does not support propagateSizeHints"))) return;
  if (standardHandler != nullptr) standardHandler(type, context, text);
}

}  // namespace

int RunWithApplication(int argc, char** argv, const char* program,
                       int (*body)(const Options& options)) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Nothing a benchmark does may touch the user's own settings.
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
    qputenv("XDG_RUNTIME_DIR", config.path().toUtf8());
  standardHandler = qInstallMessageHandler(DropPlatformNotes);
  QApplication app(argc, argv);
  const grid::ServerWait waitForServer;
  try {
    return body(ParseOptions(argc, argv));
  } catch (const std::exception& e) {
    std::cerr << program << ": " << e.what() << std::endl;
    return 1;
  }
}

}  // namespace mirolet::bench
