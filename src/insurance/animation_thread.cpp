#include "animation_thread.h"

#include "sweep_geometry.h"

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

// What the caller's reference and the worker's thread share: the stop flag, and the run's
// outcome, published once when the thread is done. Freed by whichever lets go last, so a stop
// request after an early end is harmless.
struct TAnimationThread::SharedState {
  std::atomic<bool> Terminated{false};
  std::mutex Mutex;
  std::condition_variable FinishedChanged;
  std::optional<SweepRunSummary> Summary;
};

QColor ColorFromNumber(std::uint32_t number) {
  return QColor(static_cast<int>(number & 0xFFu), static_cast<int>((number >> 8) & 0xFFu),
                static_cast<int>((number >> 16) & 0xFFu));
}

namespace {

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, FreeDeleter>;

struct XcbDisconnect {
  void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
using XcbConnection = std::unique_ptr<xcb_connection_t, XcbDisconnect>;

// Right and bottom are exclusive: the strip is Right - Left columns wide.
struct SweepRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
};

// Everything the worker needs, copied on the creating thread and never changed afterwards.
struct SweepFields {
  xcb_window_t PanelHandle = 0;  // 0: no X window to draw on, every frame is skipped
  std::string DisplayName;
  SweepRect DrawRect;
  QRgb BackColor = 0;
  QRgb BarColor = 0;
  int FrameDelay = 0;
};

// The panel's window as the worker's own connection to the X server sees it. The connection is
// made on the worker's thread; Qt's connection is never touched from there.
class PanelWindow {
 public:
  PanelWindow(const std::string& displayName, xcb_window_t window)
      : Connection(xcb_connect(displayName.empty() ? nullptr : displayName.c_str(), nullptr)),
        Window(window) {}

  ~PanelWindow() {
    if (Gc != 0 && Usable()) xcb_free_gc(Connection.get(), Gc);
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
        std::uint64_t{xcb_get_maximum_request_length(Connection.get())} * 4;
    const std::uint64_t room = maxRequest > sizeof(xcb_put_image_request_t)
                                   ? maxRequest - sizeof(xcb_put_image_request_t)
                                   : 0;
    const int rowsPerRequest =
        static_cast<int>(std::min<std::uint64_t>(room / static_cast<std::uint64_t>(bytesPerLine),
                                                 static_cast<std::uint64_t>(frame.height())));
    if (rowsPerRequest == 0) return false;
    for (int row = 0; row < frame.height(); row += rowsPerRequest) {
      const int rows = std::min(rowsPerRequest, frame.height() - row);
      xcb_put_image(Connection.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, Window, Gc,
                    static_cast<std::uint16_t>(frame.width()), static_cast<std::uint16_t>(rows),
                    static_cast<std::int16_t>(x), static_cast<std::int16_t>(y + row), 0, Depth,
                    static_cast<std::uint32_t>(rows * bytesPerLine), frame.constScanLine(row));
    }
    xcb_flush(Connection.get());
    DiscardEvents();
    return Usable();
  }

  // Clears the whole window with exposures, so that its owner repaints it; checked, so that the
  // request has reached the server before the connection closes. True when the server took it.
  bool RequestRepaint() {
    if (!Usable()) return false;
    const xcb_void_cookie_t cookie =
        xcb_clear_area_checked(Connection.get(), 1, Window, 0, 0, 0, 0);
    const XcbReply<xcb_generic_error_t> error(xcb_request_check(Connection.get(), cookie));
    return !error && Usable();
  }

 private:
  bool Usable() const { return xcb_connection_has_error(Connection.get()) == 0; }

  // Learns the window's depth and makes the graphics context once the window exists; until then
  // (or for good, when its pixel format is not 32-bit true colour) frames are skipped.
  bool Ready() {
    if (Gc != 0) return Usable();
    if (Unsuitable || !Usable()) return false;
    xcb_generic_error_t* rawError = nullptr;
    const XcbReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(
        Connection.get(), xcb_get_geometry(Connection.get(), Window), &rawError));
    const XcbReply<xcb_generic_error_t> error(rawError);
    if (!geometry) return false;
    if (!HoldsRgb32(geometry->depth)) {
      Unsuitable = true;
      return false;
    }
    Depth = geometry->depth;
    Gc = xcb_generate_id(Connection.get());
    xcb_create_gc(Connection.get(), Gc, Window, 0, nullptr);
    return Usable();
  }

  // Whether pixels of this depth are 32-bit words in this machine's byte order, as in the frame.
  bool HoldsRgb32(std::uint8_t depth) const {
    if (depth != 24 && depth != 32) return false;
    const xcb_setup_t* setup = xcb_get_setup(Connection.get());
    const std::uint8_t hostOrder =
        Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? XCB_IMAGE_ORDER_LSB_FIRST : XCB_IMAGE_ORDER_MSB_FIRST;
    if (setup->image_byte_order != hostOrder) return false;
    xcb_format_iterator_t format = xcb_setup_pixmap_formats_iterator(setup);
    for (; format.rem > 0; xcb_format_next(&format)) {
      if (format.data->depth == depth)
        return format.data->bits_per_pixel == 32 && format.data->scanline_pad == 32;
    }
    return false;
  }

  // Errors of the unchecked drawing requests (a window gone meanwhile) arrive as events.
  void DiscardEvents() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(Connection.get())) std::free(event);
  }

  XcbConnection Connection;
  xcb_window_t Window;
  xcb_gcontext_t Gc = 0;
  std::uint8_t Depth = 0;
  bool Unsuitable = false;
};

void FillColumns(QImage& image, int left, int right, QRgb color) {
  if (left >= right) return;
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    std::fill(line + left, line + right, color);
  }
}

// The run routine. Returns with Stopped false when an error ended it: no repaint is asked then.
SweepRunSummary Execute(const SweepFields& fields, const std::atomic<bool>& terminated) {
  SweepRunSummary summary;
  const int width = std::max(fields.DrawRect.Right - fields.DrawRect.Left, 0);
  const int height = std::max(fields.DrawRect.Bottom - fields.DrawRect.Top, 0);
  // An empty strip needs no image and shows nothing, but still runs until it is stopped.
  QImage FrameImage;
  if (width > 0 && height > 0) {
    FrameImage = QImage(width, height, QImage::Format_RGB32);
    if (FrameImage.isNull()) return summary;
  }
  std::optional<PanelWindow> window;
  if (fields.PanelHandle != 0) window.emplace(fields.DisplayName, fields.PanelHandle);

  const auto pause = std::chrono::milliseconds(std::max(fields.FrameDelay, 0));
  SweepState sweep = StartSweep(FrameImage.width());
  while (!terminated.load()) {
    ++summary.Frames;
    FrameImage.fill(fields.BackColor);
    sweep = NextSweepFrame(sweep);
    FillColumns(FrameImage, sweep.BarLeft, sweep.BarRight, fields.BarColor);
    if (window && !FrameImage.isNull() &&
        window->Put(FrameImage, fields.DrawRect.Left, fields.DrawRect.Top))
      ++summary.FramesShown;
    std::this_thread::sleep_for(pause);
  }
  summary.Stopped = true;
  FrameImage = QImage();
  if (window) summary.RepaintRequested = window->RequestRepaint();
  return summary;
}

void RunWorker(const SweepFields& fields, TAnimationThread::SharedState& state) {
  SweepRunSummary summary;
  try {
    summary = Execute(fields, state.Terminated);
  } catch (...) {
    // Nothing is shown to the user and the caller's work goes on; the run just ends.
    summary.Stopped = false;
    summary.RepaintRequested = false;
  }
  const std::lock_guard lock(state.Mutex);
  state.Summary = summary;
  state.FinishedChanged.notify_all();
}

}  // namespace

TAnimationThread::TAnimationThread(QWidget* panel, const QRect& drawRect, const QColor& backColor,
                                   const QColor& barColor, int frameDelayMs) {
  if (panel == nullptr) throw std::invalid_argument("TAnimationThread needs a panel to draw on");
  SweepFields fields;
  // winId() creates the native window when the panel has none yet; under other platforms than
  // xcb (offscreen) the id names no X window.
  const WId id = panel->winId();
  if (QGuiApplication::platformName() == QLatin1String("xcb") && qGuiApp != nullptr) {
    fields.PanelHandle = static_cast<xcb_window_t>(id);
    fields.DisplayName = qEnvironmentVariable("DISPLAY").toStdString();
    // A window created just now must reach the server before the worker asks about it.
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
      xcb_flush(x11->connection());
  }
  fields.DrawRect = {drawRect.left(), drawRect.top(), drawRect.left() + drawRect.width(),
                     drawRect.top() + drawRect.height()};
  fields.BackColor = backColor.rgb();
  fields.BarColor = barColor.rgb();
  fields.FrameDelay = frameDelayMs;

  auto state = std::make_shared<SharedState>();
  std::thread([fields = std::move(fields), state] { RunWorker(fields, *state); }).detach();
  State = std::move(state);
}

TAnimationThread& TAnimationThread::operator=(TAnimationThread&& other) noexcept {
  if (this != &other) {
    Terminate();
    State = std::move(other.State);
  }
  return *this;
}

TAnimationThread::~TAnimationThread() {
  Terminate();
}

void TAnimationThread::Terminate() noexcept {
  if (State) State->Terminated.store(true);
}

std::optional<SweepRunSummary> TAnimationThread::WaitFinished(
    std::chrono::milliseconds limit) const {
  if (!State) return std::nullopt;
  std::unique_lock lock(State->Mutex);
  State->FinishedChanged.wait_for(lock, limit, [this] { return State->Summary.has_value(); });
  return State->Summary;
}
