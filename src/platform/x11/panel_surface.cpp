// The X11 side of drawing on a panel from another thread: a connection of the drawing thread's
// own to the display Qt is on, and the panel's X window as it sees it.
#include "platform/panel_surface.h"

#include "platform/window_pixel_format.h"
#include "platform/x11/x_display.h"

#include <QGuiApplication>
#include <QImage>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace mirolet::platform {
namespace {

// The panel's window as the worker's own connection to the X server sees it. The connection is
// made on the worker's thread; Qt's connection is never touched from there.
class PanelWindow final : public PanelSurface {
 public:
  PanelWindow(const std::string& displayName, xcb_window_t window)
      : connection_(xcb_connect(displayName.c_str(), nullptr)), window_(window) {}

  ~PanelWindow() override {
    if (gc_ != 0 && Usable()) xcb_free_gc(connection_.get(), gc_);
  }

  PanelWindow(const PanelWindow&) = delete;
  PanelWindow& operator=(const PanelWindow&) = delete;

  bool Put(const QImage& frame, int x, int y) override {
    if (!Ready()) return false;
    // The protocol's sizes are 16-bit: a wider strip cannot be put (nor shown) whole.
    if (frame.width() > UINT16_MAX) return false;
    const int bytesPerLine = static_cast<int>(frame.bytesPerLine());
    // A strip too large for one request goes in bands of whole rows.
    const std::uint64_t maxRequest =
        std::uint64_t{xcb_get_maximum_request_length(connection_.get())} * 4;
    const std::uint64_t room = maxRequest > sizeof(xcb_put_image_request_t)
                                   ? maxRequest - sizeof(xcb_put_image_request_t)
                                   : 0;
    const int rowsPerRequest =
        static_cast<int>(std::min<std::uint64_t>(room / static_cast<std::uint64_t>(bytesPerLine),
                                                 static_cast<std::uint64_t>(frame.height())));
    if (rowsPerRequest == 0) return false;
    for (int row = 0; row < frame.height(); row += rowsPerRequest) {
      const int rows = std::min(rowsPerRequest, frame.height() - row);
      xcb_put_image(connection_.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_,
                    static_cast<std::uint16_t>(frame.width()), static_cast<std::uint16_t>(rows),
                    static_cast<std::int16_t>(x), static_cast<std::int16_t>(y + row), 0, depth_,
                    static_cast<std::uint32_t>(rows * bytesPerLine), frame.constScanLine(row));
    }
    xcb_flush(connection_.get());
    DiscardEvents();
    return Usable();
  }

  // Checked, so that the request has reached the server before the connection closes.
  bool RequestRepaint() override {
    if (!Usable()) return false;
    const xcb_void_cookie_t cookie =
        xcb_clear_area_checked(connection_.get(), 1, window_, 0, 0, 0, 0);
    const XcbReply<xcb_generic_error_t> error(xcb_request_check(connection_.get(), cookie));
    return !error && Usable();
  }

 private:
  bool Usable() const { return xcb_connection_has_error(connection_.get()) == 0; }

  // Learns the window's pixel format and makes the graphics context once the window exists;
  // until then (or for good, when its pixels are not 0x00RRGGBB words) frames are skipped.
  bool Ready() {
    if (gc_ != 0) return Usable();
    if (unsuitable_ || !Usable()) return false;
    xcb_connection_t* c = connection_.get();
    const xcb_get_geometry_cookie_t geometryCookie = xcb_get_geometry(c, window_);
    const xcb_get_window_attributes_cookie_t attributesCookie =
        xcb_get_window_attributes(c, window_);
    xcb_generic_error_t* rawError = nullptr;
    const XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, geometryCookie, &rawError));
    const XcbReply<xcb_generic_error_t> geometryError(rawError);
    rawError = nullptr;
    const XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, attributesCookie, &rawError));
    const XcbReply<xcb_generic_error_t> attributesError(rawError);
    if (!geometry || !attributes) return false;
    if (!TakesRgb32Frames(PixelFormat(geometry->depth, attributes->visual),
                          Q_BYTE_ORDER == Q_LITTLE_ENDIAN)) {
      unsuitable_ = true;
      return false;
    }
    depth_ = geometry->depth;
    gc_ = xcb_generate_id(c);
    xcb_create_gc(c, gc_, window_, 0, nullptr);
    return Usable();
  }

  // The server's pixmap format for the depth and the colour masks of the window's visual, found
  // in the screens' lists of visuals.
  WindowPixelFormat PixelFormat(std::uint8_t depth, xcb_visualid_t visual) const {
    const xcb_setup_t* setup = xcb_get_setup(connection_.get());
    WindowPixelFormat format;
    format.depth = depth;
    format.lsbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    for (auto pixmap = xcb_setup_pixmap_formats_iterator(setup); pixmap.rem > 0;
         xcb_format_next(&pixmap)) {
      if (pixmap.data->depth != depth) continue;
      format.bitsPerPixel = pixmap.data->bits_per_pixel;
      format.scanlinePad = pixmap.data->scanline_pad;
      break;
    }
    for (auto screen = xcb_setup_roots_iterator(setup); screen.rem > 0; xcb_screen_next(&screen)) {
      for (auto depths = xcb_screen_allowed_depths_iterator(screen.data); depths.rem > 0;
           xcb_depth_next(&depths)) {
        if (depths.data->depth != depth) continue;
        for (auto type = xcb_depth_visuals_iterator(depths.data); type.rem > 0;
             xcb_visualtype_next(&type)) {
          if (type.data->visual_id != visual) continue;
          format.redMask = type.data->red_mask;
          format.greenMask = type.data->green_mask;
          format.blueMask = type.data->blue_mask;
          return format;
        }
      }
    }
    return format;  // visual not listed: no masks, so no frames
  }

  // Errors of the unchecked drawing requests (a window gone meanwhile) arrive as events.
  void DiscardEvents() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_.get())) std::free(event);
  }

  XcbConnection connection_;
  xcb_window_t window_;
  xcb_gcontext_t gc_ = 0;
  std::uint8_t depth_ = 0;
  bool unsuitable_ = false;
};

}  // namespace

std::optional<NativeWindow> DrawableWindow(WId id) {
  std::optional<std::string> display = QtDisplayName();
  if (!display) return std::nullopt;
  // A window created just now must reach the server before the other thread asks about it.
  if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
    xcb_flush(x11->connection());
  if (id == 0) return std::nullopt;
  return NativeWindow{static_cast<xcb_window_t>(id), std::move(*display)};
}

std::unique_ptr<PanelSurface> OpenPanelSurface(const NativeWindow& window) {
  return std::make_unique<PanelWindow>(window.display, window.id);
}

}  // namespace mirolet::platform
