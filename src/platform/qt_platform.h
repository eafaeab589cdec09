#pragma once
// The Qt platform the programs ask for, where the platform's native pieces need one (with X11:
// Qt's xcb platform when an X display is there, so that the busy sweep, which draws through its
// own X connection, also shows on Wayland desktops via XWayland).

namespace mirolet::platform {

// Call before the QApplication is made. A platform the user has chosen is left as it is.
void ChooseQtPlatform();

}  // namespace mirolet::platform
