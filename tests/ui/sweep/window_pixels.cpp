/*
 * Copies an area of an X window into a QImage, then checks colours in such an image without asking
 * the server again. The constructor opens the connection that Grab uses, and the destructor closes
 * it. Grab turns a failed connection, request or unsuitable pixel layout into a null image, so
 * test for that before measuring. The two colour functions do no bounds checks: their rows and
 * areas must lie inside the image.
 */
#include "window_pixels.h"

#include <cstdlib>
#include <cstring>
#include <optional>

// xcb_connect returns an object even on failure, so the error shows only through Connected() and
// the destructor can disconnect regardless.
WindowPixels::WindowPixels() : Connection(xcb_connect(nullptr, nullptr)) {}

WindowPixels::~WindowPixels() {
  xcb_disconnect(Connection);
}

bool WindowPixels::Connected() const {
  return xcb_connection_has_error(Connection) == 0;
}

QImage WindowPixels::Grab(xcb_window_t window, const QRect& area) const {
  if (!Connected()) return {};
  xcb_generic_error_t* error = nullptr;
  xcb_get_image_reply_t* reply = xcb_get_image_reply(
      Connection,
      xcb_get_image(Connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window,
                    static_cast<std::int16_t>(area.x()), static_cast<std::int16_t>(area.y()),
                    static_cast<std::uint16_t>(area.width()),
                    static_cast<std::uint16_t>(area.height()), ~0u),
      &error);
  std::free(error);
  if (reply == nullptr) return {};
  QImage image(area.size(), QImage::Format_RGB32);
  const int length = xcb_get_image_data_length(reply);
  const int stride = area.width() * 4;  // 32 bits per pixel, 32-bit scanline pad
  if (reply->depth < 24 || length < stride * area.height()) {
    std::free(reply);
    return {};
  }
  const std::uint8_t* data = xcb_get_image_data(reply);
  for (int y = 0; y < area.height(); ++y) {
    std::memcpy(image.scanLine(y), data + y * stride, static_cast<std::size_t>(stride));
    // The byte above the colour is undefined for a depth-24 window.
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < area.width(); ++x) line[x] |= 0xFF000000u;
  }
  std::free(reply);
  return image;
}

// The run ends are half-open: colour in columns 3 to 5 gives {3, 6}. A row range with no rows
// gives nullopt, not an empty span.
std::optional<ColumnSpan> SpanOfColor(const QImage& image, int firstRow, int lastRow, QRgb color) {
  std::optional<ColumnSpan> common;
  for (int y = firstRow; y < lastRow; ++y) {
    ColumnSpan span;
    int x = 0;
    while (x < image.width() && image.pixel(x, y) != color) ++x;
    span.First = x;
    while (x < image.width() && image.pixel(x, y) == color) ++x;
    span.Last = x;
    while (x < image.width() && image.pixel(x, y) != color) ++x;
    if (x < image.width()) return std::nullopt;  // a second run
    if (span.Empty()) span = {};
    if (common && !(*common == span)) return std::nullopt;
    common = span;
  }
  return common;
}

// QRect's bottom() and right() are inclusive, hence <=. An empty area gives true.
bool AreaIs(const QImage& image, const QRect& area, QRgb color) {
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.pixel(x, y) != color) return false;
  return true;
}
