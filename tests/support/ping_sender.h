#pragma once
// Pings an X window as a window manager does (_NET_WM_PING) and keeps how long each ping waited
// for its answer: how long a window manager would have found the window not responding.
//
//   PingSender ping;
//   ping.Start(static_cast<std::uint32_t>(window.winId()));
//   ... work on the user-interface thread ...
//   ping.Stop();
//   ping.LongestUnanswered();
//
// The pings go out from a thread of its own over an xcb connection of its own to the display Qt
// is on, so they keep going while the user-interface thread is blocked; Qt's xcb platform
// answers them on the user-interface thread, when it handles events. A client answers by sending
// the message back to the root window with the SubstructureNotify (Qt's xcb platform:
// StructureNotify) and SubstructureRedirect masks; the sender selects StructureNotify and
// SubstructureNotify on the root window to receive those answers (under Xvfb with no window
// manager nothing else needs them). The X server gives such an event to every client that
// selected any of the masks there, so under a window manager (which holds SubstructureRedirect)
// both receive it: the window manager also sees the answers to these pings (their timestamp,
// CurrentTime, is none of its own pings'), and the sender those to the window manager's own pings,
// which it ignores (its pings carry a mark of their own, which the answer echoes). The window is
// pinged whether or not its WM_PROTOCOLS lists _NET_WM_PING: Qt's windows list it.

#include <chrono>
#include <cstdint>
#include <memory>

namespace mirolet::test {

class PingSender {
 public:
  explicit PingSender(std::chrono::milliseconds interval = std::chrono::milliseconds(100));
  // Stops.
  ~PingSender();
  PingSender(const PingSender&) = delete;
  PingSender& operator=(const PingSender&) = delete;

  // Connects to the display Qt's xcb platform is on and starts pinging `window` (an X window id,
  // a top-level widget's winId()), the first ping at once, then one every interval. Call on the
  // user-interface thread. Forgets the figures of an earlier run. Throws std::runtime_error when
  // Qt is not on xcb, the display cannot be reached or the window is not there.
  void Start(std::uint32_t window);
  // Stops pinging, waits for the thread and closes its connection; a ping still unanswered counts
  // as waiting until now. Nothing after Stop counts. Harmless when not running.
  void Stop();

  // The longest time any ping waited for its answer; a ping unanswered so far counts as waiting
  // until now (or until Stop, once stopped).
  std::chrono::milliseconds LongestUnanswered() const;
  int Sent() const;
  int Answered() const;
  bool Running() const;

 private:
  struct Run;
  std::chrono::milliseconds interval_;
  std::unique_ptr<Run> run_;
};

}  // namespace mirolet::test
