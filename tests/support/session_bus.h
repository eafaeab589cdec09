#pragma once
// Window tests keep off the desktop's session bus. Where one can start (the X11 autolaunch of
// dbus-x11, a user session), Qt opens a D-Bus connection with a thread of its own for its theme
// and accessibility bridge: the tests would then depend on what the machine runs, and libdbus,
// which is not built with the sanitizers, races with that thread under ThreadSanitizer. A test
// that needs a bus starts its own (dbus-run-session) and says so with
// MIROLET_TEST_SESSION_BUS=own.
#include <QtGlobal>

namespace mirolet::test {

inline void KeepOffTheSessionBus() {
  if (qgetenv("MIROLET_TEST_SESSION_BUS") != "own")
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}

}  // namespace mirolet::test
