#pragma once
// Reads top-level windows as the X server shows them, over a connection of the test's own:
// the frame is the outermost window that holds the client (the window manager's, or the
// client itself when there is no window manager).

#include <QRect>

#include <xcb/xcb.h>

#include <optional>

class QWidget;

namespace mirolet::test {

class XFrames {
 public:
  XFrames();
  ~XFrames();
  XFrames(const XFrames&) = delete;
  XFrames& operator=(const XFrames&) = delete;

  bool Connected() const { return connection_ != nullptr; }
  // The frame of a shown top-level window on the screen, borders included.
  std::optional<QRect> Frame(const QWidget& window) const;
  // Whether the window's state says maximised both ways.
  bool Maximised(const QWidget& window) const;
  // Whether a window manager runs on the display.
  bool WindowManagerRuns() const;
  // The work area that maximised windows fill, when a window manager names one.
  std::optional<QRect> WorkArea() const;
  // The whole screen.
  QRect Screen() const;

 private:
  xcb_atom_t Atom(const char* name) const;
  xcb_connection_t* connection_ = nullptr;
  xcb_screen_t* screen_ = nullptr;
};

}  // namespace mirolet::test
