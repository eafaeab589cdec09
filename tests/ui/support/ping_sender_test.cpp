// The window manager's ping as the benchmarks send it: answered by a window whose
// user-interface thread handles events, left waiting while that thread is blocked.
#include "support/ping_sender.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <thread>

using mirolet::test::PingSender;
using namespace std::chrono_literals;

namespace {

// Pings close together, so that one goes out within a few milliseconds of the thread blocking.
constexpr auto kInterval = 20ms;
constexpr auto kBlock = 1500ms;

class PingSenderTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under an X server (xvfb-run)";
    Window.resize(200, 100);
    Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
  }

  std::uint32_t Id() const { return static_cast<std::uint32_t>(Window.winId()); }

  QWidget Window;
};

TEST_F(PingSenderTest, AShownWindowAnswersEveryPing) {
  PingSender ping(kInterval);
  ping.Start(Id());
  QTest::qWait(400);
  // Let the answer to the last ping come back before stopping.
  const int sent = ping.Sent();
  EXPECT_TRUE(QTest::qWaitFor([&] { return ping.Answered() >= sent; }, 5000));
  ping.Stop();
  EXPECT_GE(ping.Sent(), 5);
  EXPECT_GE(ping.Answered(), sent);
  EXPECT_LE(ping.Answered(), ping.Sent());
  // Far below the blocked window's figure: the window answers when its thread is free.
  EXPECT_LT(ping.LongestUnanswered(), 1000ms);
}

TEST_F(PingSenderTest, ABlockedWindowLeavesPingsWaitingUntilItIsFreeAgain) {
  PingSender ping(kInterval);
  ping.Start(Id());
  QTest::qWait(100);
  QTimer::singleShot(0, &Window, [] { std::this_thread::sleep_for(kBlock); });
  QTest::qWait(100);
  const int sent = ping.Sent();
  ASSERT_TRUE(QTest::qWaitFor([&] { return ping.Answered() >= sent; }, 5000));
  ping.Stop();
  EXPECT_GE(ping.LongestUnanswered(), 1400ms);
  // Answered once the thread handled events again: none is left waiting for good.
  EXPECT_GE(ping.Answered(), sent);
}

TEST_F(PingSenderTest, APingUnansweredAtStopCountsUntilStop) {
  PingSender ping(kInterval);
  ping.Start(Id());
  QTest::qWait(100);
  // Stopped while the thread is still blocked: the pings sent meanwhile never got an answer.
  QTimer::singleShot(0, &Window, [&ping] {
    std::this_thread::sleep_for(kBlock);
    ping.Stop();
  });
  QTest::qWait(200);
  EXPECT_FALSE(ping.Running());
  EXPECT_GE(ping.LongestUnanswered(), 1400ms);
  EXPECT_LT(ping.Answered(), ping.Sent());
  // Stopped: nothing counts any longer, however long one waits.
  const auto longest = ping.LongestUnanswered();
  const int answered = ping.Answered();
  QTest::qWait(100);
  EXPECT_EQ(ping.LongestUnanswered(), longest);
  EXPECT_EQ(ping.Answered(), answered);
}

TEST_F(PingSenderTest, StartingAgainForgetsTheEarlierRun) {
  PingSender ping(kInterval);
  ping.Start(Id());
  QTimer::singleShot(0, &Window, [] { std::this_thread::sleep_for(500ms); });
  QTest::qWait(600);
  ping.Stop();
  ASSERT_GE(ping.LongestUnanswered(), 400ms);
  ping.Start(Id());
  EXPECT_LT(ping.LongestUnanswered(), 400ms);
  ping.Stop();
}

TEST_F(PingSenderTest, AWindowThatIsNotThereIsRefused) {
  PingSender ping;
  // An id no client has made: the server's resource ids never reach this one.
  EXPECT_THROW(ping.Start(0x7ffffffe), std::runtime_error);
  EXPECT_FALSE(ping.Running());
}

}  // namespace
