#pragma once
// Drawing on a panel's native window from a thread other than the user-interface thread, through
// a connection to the display of the drawing thread's own (the busy sweep draws while the
// user-interface thread is blocked). Only X11 has one; elsewhere no window is found and nothing is
// drawn.

#include <QtGui/qwindowdefs.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QImage;

namespace mirolet::platform {

// A native window as a connection of another thread can find it.
struct NativeWindow {
  std::uint32_t id = 0;
  std::string display;  // the display Qt is on
};

// The panel's window (id from QWidget::winId()) when it can be drawn on from another thread:
// only on Qt's xcb platform. Call on the user-interface thread; a window created just now is sent
// to the server first, so that the other thread finds it.
std::optional<NativeWindow> DrawableWindow(WId id);

// The window as the drawing thread's own connection sees it; made, used and freed on that thread.
class PanelSurface {
 public:
  virtual ~PanelSurface() = default;
  // Puts the frame (QImage::Format_RGB32) at (x, y) of the window; false when the window cannot
  // be drawn on this time.
  virtual bool Put(const QImage& frame, int x, int y) = 0;
  // Clears the whole window with exposures, so that its owner repaints it; true when the
  // display took the request.
  virtual bool RequestRepaint() = 0;
};

// Connects to the window's display; never null (a broken connection draws nothing).
std::unique_ptr<PanelSurface> OpenPanelSurface(const NativeWindow& window);

}  // namespace mirolet::platform
