#pragma once
// An X server of the test program's own (Xvfb on a free display), so that window tests can run
// side by side: each program's windows, focus, activation and clipboard are its own. Asked for
// with MIROLET_TEST_OWN_DISPLAY=1 (scripts/test sets it when it runs the suite in parallel);
// otherwise the program uses the DISPLAY it was given. The server goes with the object.

#include <sys/types.h>

#include <string>

namespace mirolet::test {

class OwnDisplay {
 public:
  // Starts Xvfb with the screen MIROLET_SCREEN names (default 1280x1024x24) and points DISPLAY
  // at it, when asked for and not only listing the tests; otherwise does nothing. Exits the
  // program with a message when the server does not start: no test could run without it.
  OwnDisplay(int argc, char** argv);
  ~OwnDisplay();
  OwnDisplay(const OwnDisplay&) = delete;
  OwnDisplay& operator=(const OwnDisplay&) = delete;

 private:
  pid_t server_ = -1;
};

}  // namespace mirolet::test
