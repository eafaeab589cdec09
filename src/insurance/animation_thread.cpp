#include "insurance/animation_thread.h"

#include "insurance/sweep_geometry.h"
#include "platform/panel_surface.h"

#include <QImage>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <condition_variable>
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

// Right and bottom are exclusive: the strip is Right - Left columns wide.
struct SweepRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// Everything the worker needs, copied on the creating thread and never changed afterwards.
struct SweepFields {
  std::optional<platform::NativeWindow> panel;  // none: no window to draw on, frames are skipped
  SweepRect drawRect;
  QRgb backColor = 0;
  QRgb barColor = 0;
  int frameDelay = 0;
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
  std::unique_ptr<platform::PanelSurface> window;
  if (fields.panel) window = platform::OpenPanelSurface(*fields.panel);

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
  fields.panel = platform::DrawableWindow(panel->winId());
  // The rectangle is in Qt's device-independent pixels, the window in device pixels: the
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
