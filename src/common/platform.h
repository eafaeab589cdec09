#pragma once
// The programs prefer Qt's xcb platform when an X display is there, so that the busy sweep,
// which draws through its own X connection, also shows on Wayland desktops (via XWayland).

#include <cstdlib>

namespace mirolet::common {

// Call before the QApplication is made.
inline void PreferXcbPlatform() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  const char* display = std::getenv("DISPLAY");
  if ((platform == nullptr || *platform == '\0') && display != nullptr && *display != '\0')
    setenv("QT_QPA_PLATFORM", "xcb", 1);
}

}  // namespace mirolet::common
