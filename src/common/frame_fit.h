#pragma once
// The windows' outer sizes and places are given for the frame, the window manager's
// decorations included, while Qt sizes and places the client area. A FrameFit keeps a
// top-level window's frame at its given size, and at its given place or centred on the screen.
// Sizes and places are Qt's device-independent pixels at any scale; the window manager's
// decorations, counted in device pixels, are converted before they meet them.

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QSize>

#include <optional>

class QWidget;

namespace mirolet::common {

struct FramePlacement {
  QSize size;                     // the frame's outer size
  std::optional<QPoint> topLeft;  // the frame's top-left corner; centred on the screen if none
  bool fixedSize = false;         // the user cannot resize it
};

// Fits the window whenever it is about to be shown: the client area becomes the frame less
// the decorations the window manager announces (none without one), so that also a window
// opened maximised is restored to the given bounds. When the decorations on screen turn out
// otherwise, it fits again while the window is neither maximised nor full screen.
class FrameFit : public QObject {
 public:
  // Owned by the window.
  FrameFit(QWidget& window, FramePlacement placement);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Decorations in device-independent pixels, fractional at a scale above 1.
  void Fit(QMarginsF decorations);
  // Fits again when the decorations on screen differ from those last fitted (not while the
  // window is maximised or full screen).
  void FitShownDecorations();

  QWidget& window_;
  FramePlacement placement_;
  std::optional<QMarginsF> fitted_;
};

}  // namespace mirolet::common
