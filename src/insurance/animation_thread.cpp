#include "insurance/animation_thread.h"

#include "common/x_display.h"
#include "insurance/sweep_geometry.h"
#include "insurance/sweep_pixel_format.h"

#include <QGuiApplication>
#include <QImage>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace mirolet::insurance {

// What the caller's reference and the worker's thread share: the stop flag, and the run's
// outcome, published once when the thread is done. Freed by whichever lets go last, so a stop
// request after an early end is harmless.
struct TAnimationThread::SharedState {
  std::atomic<bool> terminated{false};
  std::mutex mutex;
  std::condition_variable finishedChanged;
  std::optional<SweepRunSummary> summary;
};

namespace {

using common::XcbConnection;
using common::XcbReply;

// Right and bottom are exclusive: the strip is Right - Left columns wide.
struct SweepRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// Everything the worker needs, copied on the creating thread and never changed afterwards.
struct SweepFields {
  xcb_window_t panelHandle = 0;  // 0: no X window to draw on, every frame is skipped
  std::string displayName;       // the display Qt is on
  SweepRect drawRect;
  QRgb backColor = 0;
  QRgb barColor = 0;
  int frameDelay = 0;
};

// The panel's window as the worker's own connection to the X server sees it. The connection is
// made on the worker's thread; Qt's connection is never touched from there.
class PanelWindow {
 public:
  PanelWindow(const std::string& displayName, xcb_window_t window)
      : connection_(xcb_connect(displayName.c_str(), nullptr)), window_(window) {}

  ~PanelWindow() {
    if (gc_ != 0 && Usable()) xcb_free_gc(connection_.get(), gc_);
  }

  PanelWindow(const PanelWindow&) = delete;
  PanelWindow& operator=(const PanelWindow&) = delete;

  // Puts the frame at (x, y) of the window; false when the window cannot be drawn on this time.
  bool Put(const QImage& frame, int x, int y) {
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

  // Clears the whole window with exposures, so that its owner repaints it; checked, so that the
  // request has reached the server before the connection closes. True when the server took it.
  bool RequestRepaint() {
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

void FillColumns(QImage& image, int left, int right, QRgb color) {
  if (left >= right) return;
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    std::fill(line + left, line + right, color);
  }
}

// The run routine. Returns with `stopped` false when an error ended it: no repaint is asked then.
SweepRunSummary Execute(const SweepFields& fields, const std::atomic<bool>& terminated) {
  SweepRunSummary summary;
  const int width = std::max(fields.drawRect.right - fields.drawRect.left, 0);
  const int height = std::max(fields.drawRect.bottom - fields.drawRect.top, 0);
  // An empty strip needs no image and shows nothing, but still runs until it is stopped.
  QImage frameImage;
  if (width > 0 && height > 0) {
    frameImage = QImage(width, height, QImage::Format_RGB32);
    if (frameImage.isNull()) return summary;
  }
  std::optional<PanelWindow> window;
  if (fields.panelHandle != 0) window.emplace(fields.displayName, fields.panelHandle);

  const auto pause = std::chrono::milliseconds(std::max(fields.frameDelay, 0));
  SweepState sweep = StartSweep(frameImage.width());
  while (!terminated.load()) {
    ++summary.frames;
    frameImage.fill(fields.backColor);
    sweep = NextSweepFrame(sweep);
    FillColumns(frameImage, sweep.barLeft, sweep.barRight, fields.barColor);
    if (window && !frameImage.isNull() &&
        window->Put(frameImage, fields.drawRect.left, fields.drawRect.top))
      ++summary.framesShown;
    std::this_thread::sleep_for(pause);
  }
  summary.stopped = true;
  frameImage = QImage();
  if (window) summary.repaintRequested = window->RequestRepaint();
  return summary;
}

void RunWorker(const SweepFields& fields, TAnimationThread::SharedState& state) {
  SweepRunSummary summary;
  try {
    summary = Execute(fields, state.terminated);
  } catch (...) {
    // Nothing is shown to the user and the caller's work goes on; the run just ends.
    summary.stopped = false;
    summary.repaintRequested = false;
  }
  const std::lock_guard lock(state.mutex);
  state.summary = summary;
  state.finishedChanged.notify_all();
}

}  // namespace

TAnimationThread::TAnimationThread(QWidget* panel, const QRect& drawRect, const QColor& backColor,
                                   const QColor& barColor, int frameDelayMs) {
  if (panel == nullptr) throw std::invalid_argument("TAnimationThread needs a panel to draw on");
  SweepFields fields;
  // winId() creates the native window when the panel has none yet; under other platforms than
  // xcb (offscreen) the id names no X window.
  const WId id = panel->winId();
  if (std::optional<std::string> display = common::QtDisplayName()) {
    fields.panelHandle = static_cast<xcb_window_t>(id);
    fields.displayName = std::move(*display);
    // A window created just now must reach the server before the worker asks about it.
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
      xcb_flush(x11->connection());
  }
  // The rectangle is in Qt's device-independent pixels, the X window in device pixels: the
  // frame is composed and put at the panel's scale, so that it covers the whole strip.
  const qreal ratio = panel->devicePixelRatioF();
  const auto device = [ratio](int v) { return static_cast<int>(qRound(v * ratio)); };
  fields.drawRect = {device(drawRect.left()), device(drawRect.top()),
                     device(drawRect.left() + drawRect.width()),
                     device(drawRect.top() + drawRect.height())};
  fields.backColor = backColor.rgb();
  fields.barColor = barColor.rgb();
  fields.frameDelay = frameDelayMs;

  auto state = std::make_shared<SharedState>();
  std::thread([fields = std::move(fields), state] { RunWorker(fields, *state); }).detach();
  state_ = std::move(state);
}

TAnimationThread& TAnimationThread::operator=(TAnimationThread&& other) noexcept {
  if (this != &other) {
    Terminate();
    state_ = std::move(other.state_);
  }
  return *this;
}

TAnimationThread::~TAnimationThread() {
  Terminate();
}

void TAnimationThread::Terminate() noexcept {
  if (state_) state_->terminated.store(true);
}

std::optional<SweepRunSummary> TAnimationThread::WaitFinished(
    std::chrono::milliseconds limit) const {
  if (!state_) return std::nullopt;
  std::unique_lock lock(state_->mutex);
  state_->finishedChanged.wait_for(lock, limit, [this] { return state_->summary.has_value(); });
  return state_->summary;
}

}  // namespace mirolet::insurance
