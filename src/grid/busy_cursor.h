#pragma once
// The wait cursor over every window of the program while the UI thread blocks (on the server,
// or writing a large file): a window frozen for seconds without it looks hung.

namespace mirolet::grid {

class BusyCursor {
 public:
  // Sets the wait cursor and lets the window system show it before the thread blocks (user
  // input waits, so no second action can start meanwhile).
  BusyCursor();
  // Restores the cursor, unless Restore already has.
  ~BusyCursor();
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

  // The cursor back before the scope ends, for a window that has more to do after the wait.
  void Restore();

 private:
  bool set_ = true;
};

}  // namespace mirolet::grid
