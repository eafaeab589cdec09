#include "support/own_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace mirolet::test {

namespace {

constexpr int kStartMs = 20000;  // a loaded machine may take seconds to start a server
constexpr const char* kStartLock = "/tmp/mirolet-xvfb-start.lock";

bool Asked(int argc, char** argv) {
  const char* asked = std::getenv("MIROLET_TEST_OWN_DISPLAY");
  if (asked == nullptr || std::strcmp(asked, "1") != 0) return false;
  // Listing the tests (CTest's discovery) opens no window.
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--gtest_list_tests") == 0) return false;
  return true;
}

[[noreturn]] void Fail(const std::string& why) {
  std::fprintf(stderr, "own display: %s\n", why.c_str());
  std::exit(1);
}

}  // namespace

OwnDisplay::OwnDisplay(int argc, char** argv) {
  if (!Asked(argc, argv)) return;
  // Two servers choosing a display at once can both take the same number, so servers start
  // one at a time (tests/support/under-window-manager takes the same lock). The server does not
  // inherit the lock; it is let go once the server has named its display, ready for clients.
  const int startLock = ::open(kStartLock, O_CREAT | O_RDWR | O_CLOEXEC, 0666);
  if (startLock < 0 || ::flock(startLock, LOCK_EX) != 0) Fail(std::strerror(errno));
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) Fail(std::strerror(errno));
  const char* screen = std::getenv("MIROLET_SCREEN");
  std::string screenArg = screen != nullptr ? screen : "1280x1024x24";
  // -noreset: by default the server resets when its last client leaves, and drops a client
  // that connects during the reset, so a program that connects just after a probe could fail.
  std::vector<std::string> args = {"Xvfb",     "-displayfd", "3",   "-screen", "0",
                                   screenArg, "-nolisten",  "tcp", "-noreset"};
  std::vector<char*> argvOut;
  for (std::string& a : args) argvOut.push_back(a.data());
  argvOut.push_back(nullptr);
  // Forked before the program has any thread. The server ends with the program, however it
  // ends (a crash, CTest's timeout), and writes the display it chose to descriptor 3.
  server_ = ::fork();
  if (server_ < 0) Fail(std::strerror(errno));
  if (server_ == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    ::dup2(pipeFds[1], 3);
    ::execvp("Xvfb", argvOut.data());
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  std::string display;
  pollfd waiting{pipeFds[0], POLLIN, 0};
  while (display.find('\n') == std::string::npos && ::poll(&waiting, 1, kStartMs) > 0) {
    char buffer[32];
    const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
    if (got <= 0) break;
    display.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipeFds[0]);
  ::close(startLock);
  if (display.find('\n') == std::string::npos) Fail("Xvfb named no display");
  display = ":" + display.substr(0, display.find('\n'));
  ::setenv("DISPLAY", display.c_str(), 1);
}

OwnDisplay::~OwnDisplay() {
  if (server_ <= 0) return;
  ::kill(server_, SIGTERM);
  int status = 0;
  ::waitpid(server_, &status, 0);
}

}  // namespace mirolet::test
