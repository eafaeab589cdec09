// Without an X window (Qt's offscreen platform) the worker skips every frame and fails nothing.
#include "insurance/animation_thread.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>

#include <chrono>
#include <optional>

#include "support/session_bus.h"

using namespace mirolet::insurance;
using namespace std::chrono_literals;

namespace {

TEST(SweepOffscreen, EveryFrameIsSkippedAndNothingFails) {
  ASSERT_EQ(QGuiApplication::platformName(), "offscreen");
  QWidget panel;
  panel.resize(310, 12);
  panel.setAttribute(Qt::WA_NativeWindow);
  panel.setAutoFillBackground(true);
  panel.show();

  TAnimationThread sweep(&panel, panel.rect().adjusted(1, 1, -1, -1),
                         panel.palette().color(QPalette::Window), QColor(qRgb(164, 196, 235)), 5);
  // Only a worker that ended by itself could finish here.
  EXPECT_FALSE(sweep.WaitFinished(200ms).has_value());
  sweep.Terminate();
  const std::optional<SweepRunSummary> summary = sweep.WaitFinished(20s);
  ASSERT_TRUE(summary.has_value());
  EXPECT_TRUE(summary->stopped);
  EXPECT_EQ(summary->framesShown, 0);
  EXPECT_FALSE(summary->repaintRequested);
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  mirolet::test::KeepOffTheSessionBus();
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
