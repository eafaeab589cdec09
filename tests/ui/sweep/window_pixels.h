// Reads what the X server shows in a window, over the test's own connection, so that it works
// while the test's user-interface thread is blocked.
#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

#include <xcb/xcb.h>

#include <optional>

class WindowPixels {
 public:
  WindowPixels();
  ~WindowPixels();
  WindowPixels(const WindowPixels&) = delete;
  WindowPixels& operator=(const WindowPixels&) = delete;

  bool Connected() const;

  // The window's pixels in `area` (window coordinates); a null image when they cannot be read.
  QImage Grab(xcb_window_t window, const QRect& area) const;

 private:
  xcb_connection_t* Connection;
};

// The columns [first, last) of `row` whose pixels are `color`; empty (first == last) when none.
struct ColumnSpan {
  int First = 0;
  int Last = 0;
  bool Empty() const { return First >= Last; }
  bool operator==(const ColumnSpan&) const = default;
};

// The one run of `color` in each of `rows` of the image, when every one of those rows has the same
// single run; an empty span when the colour is absent, nullopt when rows disagree or the run is
// broken.
std::optional<ColumnSpan> SpanOfColor(const QImage& image, int firstRow, int lastRow, QRgb color);

// Whether every pixel of `area` in the image is `color`.
bool AreaIs(const QImage& image, const QRect& area, QRgb color);
