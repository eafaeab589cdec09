// The busy sweep: a worker thread that draws a bar sweeping to and fro across a strip of a panel
// while the user-interface thread is blocked (for instance inside a long query open).
#pragma once

#include <QColor>
#include <QRect>

#include <chrono>
#include <concepts>
#include <memory>
#include <optional>

class QWidget;

namespace mirolet::insurance {

// How a worker's run ended, for tests and diagnostics; the program itself never asks.
struct SweepRunSummary {
  int frames = 0;        // passes of the drawing loop
  int framesShown = 0;   // frames put on the panel's window
  bool stopped = false;  // the loop ended because the stop request was seen (not by an error)
  bool repaintRequested = false;  // the panel's window was cleared with exposures at the end
};

// Created on the user-interface thread; starts drawing at once on a thread of its own, which frees
// everything it owns when it ends. This object is the caller's reference for the stop request:
// Terminate() (or the destructor) sets the stop flag and returns at once, never waiting. The worker
// then ends after its current frame's pause and has the panel repaint itself plain.
//
//   TAnimationThread sweep(Panel3, Panel3->rect().adjusted(1, 1, -1, -1),
//                          Panel3->palette().color(QPalette::Window),
//                          grid::ColorFromNumber(15451300), 25);
//   ... blocking work ...
//   sweep.Terminate();
//
// The panel's native window is what gets drawn on (set Qt::WA_NativeWindow on it beforehand so
// that it is mapped already); its id is taken here, and the worker connects to the display Qt is
// on. Drawing happens only on Qt's xcb platform, on a window whose pixels are 0x00RRGGBB words;
// elsewhere every frame is skipped. The stop request stays harmless when the run has already ended
// through an error: the flag lives until both sides have let go of it.
class TAnimationThread {
 public:
  // drawRect is in the panel's coordinates (QRect(1, 1, 308, 10) covers columns 1 to 308), in
  // device-independent pixels: the bar is drawn in device pixels over the same strip at any scale;
  // frameDelayMs is the pause after every frame. Throws std::invalid_argument for a null panel and
  // std::system_error when the thread cannot be started (nothing has been drawn then).
  [[nodiscard]] TAnimationThread(QWidget* panel, const QRect& drawRect, const QColor& backColor,
                                 const QColor& barColor, int frameDelayMs);

  // A raw number would silently become a QColor read as 0xRRGGBB, the wrong way round:
  // convert colour numbers with grid::ColorFromNumber.
  template <std::integral Back, std::integral Bar>
  TAnimationThread(QWidget*, const QRect&, Back, Bar, int) = delete;
  template <std::integral Back>
  TAnimationThread(QWidget*, const QRect&, Back, const QColor&, int) = delete;
  template <std::integral Bar>
  TAnimationThread(QWidget*, const QRect&, const QColor&, Bar, int) = delete;

  TAnimationThread(TAnimationThread&& other) noexcept = default;
  TAnimationThread& operator=(TAnimationThread&& other) noexcept;
  TAnimationThread(const TAnimationThread&) = delete;
  TAnimationThread& operator=(const TAnimationThread&) = delete;

  // Makes the stop request if it has not been made yet; does not wait.
  ~TAnimationThread();

  // Sets the stop flag and returns at once. Harmless when repeated or when the run has ended.
  void Terminate() noexcept;

  // Waits at most `limit` for the worker's thread to finish and returns how its run ended, or
  // nothing when it is still running. For tests and orderly shutdown only.
  std::optional<SweepRunSummary> WaitFinished(std::chrono::milliseconds limit) const;

  struct SharedState;

 private:
  std::shared_ptr<SharedState> state_;
};

}  // namespace mirolet::insurance
