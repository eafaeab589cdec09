// The sweep drawn on a real native panel window while the test's user-interface thread is
// blocked, as it is during a long query open. Also run at twice the scale (QT_SCALE_FACTOR=2),
// where the panel's window and the strip are twice as large in the X server's pixels.
#include "insurance/animation_thread.h"
#include "window_pixels.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

using namespace mirolet::insurance;
using namespace std::chrono_literals;

namespace {

const QRgb kBarColor = qRgb(164, 196, 235);
const QRgb kFrameBackColor = qRgb(200, 30, 30);  // unlike the panel, to see frames without a bar
constexpr auto kGiveUp = 20s;                    // a hang guard, not a timing expectation
constexpr QRect kPanelArea(0, 0, 310, 12);       // in device-independent pixels, as Qt lays out
constexpr QRect kStrip(1, 1, 308, 10);

// An area as the X server shows it: scaled by the screen's device pixel ratio.
QRect Device(const QRect& r) {
  const int scale = qRound(QGuiApplication::primaryScreen()->devicePixelRatio());
  return QRect(r.topLeft() * scale, r.size() * scale);
}

class SweepWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under an X server (xvfb-run)";
    ASSERT_TRUE(Pixels.Connected());
    Host.resize(340, 40);
    Panel = new QWidget(&Host);
    Panel->setGeometry(10, 14, kPanelArea.width(), kPanelArea.height());
    Panel->setAttribute(Qt::WA_NativeWindow);
    Panel->setAutoFillBackground(true);
    Host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Host));
    ASSERT_NE(Panel->windowHandle(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Panel->windowHandle()));
    PanelColor = Panel->palette().color(QPalette::Window).rgb();
    ASSERT_TRUE(ProcessEventsUntil([this] { return PanelIsPlain(); }));
  }

  QImage GrabPanel() const {
    return Pixels.Grab(static_cast<xcb_window_t>(Panel->winId()), Device(kPanelArea));
  }

  bool PanelIsPlain() const {
    const QImage image = GrabPanel();
    return !image.isNull() && AreaIs(image, Device(kPanelArea), PanelColor);
  }

  // Waits with the user-interface thread blocked: no event is processed, as in a slow open.
  static bool BlockedUntil(const std::function<bool()>& condition) {
    const auto giveUp = std::chrono::steady_clock::now() + kGiveUp;
    while (!condition()) {
      if (std::chrono::steady_clock::now() > giveUp) return false;
      std::this_thread::sleep_for(5ms);
    }
    return true;
  }

  static bool ProcessEventsUntil(const std::function<bool()>& condition) {
    const auto giveUp = std::chrono::steady_clock::now() + kGiveUp;
    while (!condition()) {
      if (std::chrono::steady_clock::now() > giveUp) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
      std::this_thread::sleep_for(5ms);
    }
    return true;
  }

  // The bar's columns in the strip when a whole frame with a bar is on the screen.
  std::optional<ColumnSpan> BarInStrip(QRgb frameBack) const {
    const QImage image = GrabPanel();
    if (image.isNull()) return std::nullopt;
    const QRect strip = Device(kStrip);
    const QRect panel = Device(kPanelArea);
    const auto bar = SpanOfColor(image, strip.top(), strip.bottom() + 1, kBarColor);
    if (!bar || bar->Empty()) return std::nullopt;
    // Around the bar, the frame's background; the panel's border rows and columns untouched.
    for (int y = strip.top(); y <= strip.bottom(); ++y)
      for (int x = strip.left(); x <= strip.right(); ++x)
        if ((x < bar->First || x >= bar->Last) && image.pixel(x, y) != frameBack)
          return std::nullopt;
    if (bar->First < strip.left() || bar->Last > strip.right() + 1) return std::nullopt;
    if (!AreaIs(image, QRect(0, 0, panel.width(), strip.top()), PanelColor) ||
        !AreaIs(image,
                QRect(0, strip.bottom() + 1, panel.width(), panel.height() - strip.bottom() - 1),
                PanelColor) ||
        !AreaIs(image, QRect(0, 0, strip.left(), panel.height()), PanelColor) ||
        !AreaIs(image,
                QRect(strip.right() + 1, 0, panel.width() - strip.right() - 1, panel.height()),
                PanelColor))
      return std::nullopt;
    return bar;
  }

  // Stops the worker, waits for its thread, then lets the panel repaint itself.
  SweepRunSummary StopAndRepaint(TAnimationThread& sweep) {
    sweep.Terminate();
    const std::optional<SweepRunSummary> summary = sweep.WaitFinished(kGiveUp);
    EXPECT_TRUE(summary.has_value()) << "the worker did not end after the stop request";
    EXPECT_TRUE(ProcessEventsUntil([this] { return PanelIsPlain(); }))
        << "the strip was not repainted plain";
    return summary.value_or(SweepRunSummary{});
  }

  WindowPixels Pixels;
  QWidget Host;
  QWidget* Panel = nullptr;
  QRgb PanelColor = 0;
};

TEST_F(SweepWindowTest, BarMovesWhileTheUserInterfaceThreadIsBlocked) {
  TAnimationThread sweep(Panel, Panel->rect().adjusted(1, 1, -1, -1),
                         Panel->palette().color(QPalette::Window), QColor(kBarColor), 25);
  QCoreApplication::processEvents();

  std::optional<ColumnSpan> first;
  ASSERT_TRUE(BlockedUntil([&] { return (first = BarInStrip(PanelColor)).has_value(); }))
      << "no bar seen in the strip";
  std::optional<ColumnSpan> later;
  ASSERT_TRUE(BlockedUntil([&] {
    later = BarInStrip(PanelColor);
    return later.has_value() && !(*later == *first);
  })) << "the bar did not move";

  const SweepRunSummary summary = StopAndRepaint(sweep);
  EXPECT_TRUE(summary.stopped);
  EXPECT_TRUE(summary.repaintRequested);
  EXPECT_GE(summary.framesShown, 2);
  EXPECT_EQ(summary.framesShown, summary.frames);
}

TEST_F(SweepWindowTest, FramesCoverExactlyTheRectangle) {
  TAnimationThread sweep(Panel, kStrip, QColor(kFrameBackColor), QColor(kBarColor), 5);
  // A frame with a bar, whose background is the frame's colour and whose border is the panel's.
  ASSERT_TRUE(BlockedUntil([&] { return BarInStrip(kFrameBackColor).has_value(); }));
  // The bar reaches both ends of the strip, whatever the scale.
  const QRect strip = Device(kStrip);
  EXPECT_TRUE(BlockedUntil([&] {
    const auto bar = BarInStrip(kFrameBackColor);
    return bar && bar->Last == strip.right() + 1;
  })) << "the bar never reached the strip's right end";
  EXPECT_TRUE(BlockedUntil([&] {
    const auto bar = BarInStrip(kFrameBackColor);
    return bar && bar->First == strip.left();
  })) << "the bar never covered the strip's left end";
  const SweepRunSummary summary = StopAndRepaint(sweep);
  EXPECT_TRUE(summary.stopped);
  EXPECT_TRUE(summary.repaintRequested);
}

TEST_F(SweepWindowTest, StopRequestDuringThePauseEndsAfterItAndRepaints) {
  // The first frame has no bar: the strip turns the frame's colour, then the long pause begins.
  TAnimationThread sweep(Panel, kStrip, QColor(kFrameBackColor), QColor(kBarColor), 1500);
  ASSERT_TRUE(BlockedUntil([&] {
    const QImage image = GrabPanel();
    return !image.isNull() && AreaIs(image, Device(kStrip), kFrameBackColor);
  }));
  const SweepRunSummary summary = StopAndRepaint(sweep);
  EXPECT_TRUE(summary.stopped);
  EXPECT_TRUE(summary.repaintRequested);
  EXPECT_GE(summary.frames, 1);
}

TEST_F(SweepWindowTest, StopRequestBeforeTheFirstFrameIsHarmless) {
  TAnimationThread sweep(Panel, kStrip, QColor(kFrameBackColor), QColor(kBarColor), 25);
  const SweepRunSummary summary = StopAndRepaint(sweep);
  EXPECT_TRUE(summary.stopped);
  sweep.Terminate();  // a second request changes nothing
}

TEST_F(SweepWindowTest, ImageThatCannotBeMadeEndsTheRunWithoutRepaint) {
  // Far too wide for an image: the run ends by itself before its first frame.
  TAnimationThread sweep(Panel, QRect(1, 1, 100'000'000, 10), QColor(kFrameBackColor),
                         QColor(kBarColor), 25);
  const std::optional<SweepRunSummary> summary = sweep.WaitFinished(kGiveUp);
  ASSERT_TRUE(summary.has_value());
  EXPECT_FALSE(summary->stopped);
  EXPECT_FALSE(summary->repaintRequested);
  EXPECT_EQ(summary->frames, 0);
  // The caller's stop request comes later, after the worker's thread has gone.
  sweep.Terminate();
  EXPECT_TRUE(PanelIsPlain());
}

TEST_F(SweepWindowTest, EmptyRectangleDrawsNothingButRunsUntilStopped) {
  TAnimationThread sweep(Panel, QRect(1, 1, 0, 10), QColor(kFrameBackColor), QColor(kBarColor), 5);
  // Only a worker that ended by itself could finish here.
  EXPECT_FALSE(sweep.WaitFinished(200ms).has_value());
  const SweepRunSummary summary = StopAndRepaint(sweep);
  EXPECT_TRUE(summary.stopped);
  EXPECT_EQ(summary.framesShown, 0);
  EXPECT_TRUE(summary.repaintRequested);
}

// The worker draws on the display Qt is on, whatever DISPLAY says by the time the sweep starts.
TEST_F(SweepWindowTest, WorkerUsesTheDisplayQtIsOnNotTheEnvironment) {
  // Put back only once the worker has ended, so that no thread reads the environment meanwhile.
  struct DisplayRestorer {
    QByteArray saved = qgetenv("DISPLAY");
    ~DisplayRestorer() { qputenv("DISPLAY", saved); }
  } restorer;
  qputenv("DISPLAY", ":9876");  // no server there
  TAnimationThread sweep(Panel, kStrip, QColor(PanelColor), QColor(kBarColor), 5);
  EXPECT_TRUE(BlockedUntil([&] { return BarInStrip(PanelColor).has_value(); }))
      << "no bar seen in the strip";
  const SweepRunSummary summary = StopAndRepaint(sweep);
  EXPECT_TRUE(summary.stopped);
  EXPECT_GE(summary.framesShown, 1);
  EXPECT_TRUE(summary.repaintRequested);
}

TEST_F(SweepWindowTest, EachLoadGetsAFreshWorker) {
  for (int load = 0; load < 3; ++load) {
    SCOPED_TRACE(testing::Message() << "load " << load);
    TAnimationThread sweep(Panel, kStrip, QColor(PanelColor), QColor(kBarColor), 5);
    ASSERT_TRUE(BlockedUntil([&] { return BarInStrip(PanelColor).has_value(); }));
    const SweepRunSummary summary = StopAndRepaint(sweep);
    EXPECT_TRUE(summary.stopped);
  }
}

}  // namespace
