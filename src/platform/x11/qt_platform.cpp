/*
 * Sets QT_QPA_PLATFORM to xcb through the environment; an unset variable counts the same as an
 * empty one.
 */
#include "platform/qt_platform.h"

#include <QByteArray>
#include <QtGlobal>

namespace mirolet::platform {

void ChooseQtPlatform() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
}

}  // namespace mirolet::platform
