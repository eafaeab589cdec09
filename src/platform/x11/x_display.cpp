#include "platform/x11/x_display.h"

#include <QGuiApplication>

// After Qt's headers: Xlib's macros (None, Bool, Status) would clash with Qt's names.
#include <X11/Xlib.h>

namespace mirolet::platform {

std::optional<std::string> QtDisplayName() {
  if (qGuiApp == nullptr || QGuiApplication::platformName() != QLatin1String("xcb"))
    return std::nullopt;
  // Qt's xcb platform opens its connection through Xlib, whose display keeps the name it was
  // opened with; the xcb connection itself does not keep one.
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->display() == nullptr) return std::nullopt;
  const char* name = XDisplayString(x11->display());
  if (name == nullptr) return std::nullopt;
  return std::string(name);
}

}  // namespace mirolet::platform
