/*
 * Searches a window's pixels for one color over a private X connection that lives as long as the
 * object. The geometry read comes first because it gives the size and depth the image request
 * depends on. Each request waits for its reply, and a failed one ends the search with no answer
 * rather than false.
 */
#include "panel_pixels.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace mirolet::test {

PanelPixels::PanelPixels() {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  // xcb_connect returns an object even on failure, so it must still be disconnected; connection_
  // then stays null.
  if (xcb_connection_has_error(connection) != 0) {
    xcb_disconnect(connection);
    return;
  }
  connection_ = connection;
}

PanelPixels::~PanelPixels() {
  if (connection_ != nullptr) xcb_disconnect(connection_);
}

std::optional<bool> PanelPixels::Shows(xcb_window_t window, QRgb color) const {
  if (connection_ == nullptr) return std::nullopt;
  xcb_get_geometry_reply_t* geometry =
      xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
  if (geometry == nullptr) return std::nullopt;
  const std::uint16_t width = geometry->width;
  const std::uint16_t height = geometry->height;
  const std::uint8_t depth = geometry->depth;
  std::free(geometry);
  if (depth != 24 && depth != 32) return std::nullopt;
  xcb_get_image_reply_t* image = xcb_get_image_reply(
      connection_,
      xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, width, height, ~0u),
      nullptr);
  if (image == nullptr) return std::nullopt;
  // 32 bits a pixel, blue in the lowest byte: read as a number it is 0x..RRGGBB.
  const std::uint8_t* data = xcb_get_image_data(image);
  const int bytes = xcb_get_image_data_length(image);
  bool found = false;
  // Stops at the first match; the mask ignores the top byte, so 0xFF102030 matches 0x00102030.
  for (int offset = 0; offset + 4 <= bytes && !found; offset += 4) {
    std::uint32_t pixel;
    std::memcpy(&pixel, data + offset, 4);
    found = (pixel & 0xFFFFFFu) == (color & 0xFFFFFFu);
  }
  std::free(image);
  return found;
}

}  // namespace mirolet::test
