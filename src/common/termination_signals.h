#pragma once
// A request to end the program from outside (SIGTERM at logout, shutdown or `kill`; SIGINT from
// a terminal) ends it as a normal end: the open windows close through their own close, the main
// window goes, its connection is closed, and the program exits with code 0.
//
// The client library installs handlers of its own for these signals at its first attach, which
// drop every connection behind the windows' backs and leave the program running. So the signals
// are held (blocked in every thread) from the start and taken from a descriptor on the user
// interface thread: no handler, the library's or ours, ever runs in signal context.

#include <QObject>

class QSocketNotifier;

namespace mirolet::common {

// Call first in main(), before the QApplication or any other thread exists: threads inherit the
// mask of the thread that makes them, so a thread left out would take the signals itself.
void HoldTerminationSignals();

// While it lives, a held SIGTERM or SIGINT ends the program. Make it after the QApplication.
class TerminationWatch : public QObject {
 public:
  TerminationWatch();
  ~TerminationWatch() override;
  TerminationWatch(const TerminationWatch&) = delete;
  TerminationWatch& operator=(const TerminationWatch&) = delete;

 private:
  void SignalArrived();

  int descriptor_ = -1;
  QSocketNotifier* notifier_ = nullptr;
};

// Ends the program as a normal end: every event loop is told to leave (so a box a closing window
// shows answers at once instead of waiting for a user who has gone), then the open popups and
// modal windows are closed from the top down through their own close (the diary details window
// posts a typed change and commits, as its close does). The main loop then returns 0.
void EndProgram();

}  // namespace mirolet::common
