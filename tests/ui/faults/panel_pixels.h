#pragma once
// Reads what the X server shows in a window over a connection of the test's own, so that a
// thread of the test can look while the user-interface thread is blocked in a long open.

#include <QRgb>

#include <xcb/xcb.h>

#include <optional>

namespace mirolet::test {

class PanelPixels {
 public:
  PanelPixels();
  ~PanelPixels();
  PanelPixels(const PanelPixels&) = delete;
  PanelPixels& operator=(const PanelPixels&) = delete;

  bool Connected() const { return connection_ != nullptr; }
  // Whether some pixel of the window is `color`; nothing when the window cannot be read.
  std::optional<bool> Shows(xcb_window_t window, QRgb color) const;

 private:
  xcb_connection_t* connection_ = nullptr;
};

}  // namespace mirolet::test
