// The windows' outer sizes and places as the X server shows them. Run three times: in the
// suite's own X server, where nothing frames a window, and under a real window manager, where
// frame and client differ (tests/support/under-window-manager), there also at twice the scale
// (QT_SCALE_FACTOR=2), where every size and place is twice the one given here. The X server
// counts device pixels while Qt sizes in device-independent ones: at 2x a frame whose
// decorations add an odd number of pixels can only come within one device pixel of it.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include <functional>
#include <memory>

#include "data/database.h"
#include "diarystats/diarydetails.h"
#include "grid/grid_style.h"
#include "login/login.h"
#include "support/ui_test_support.h"
#include "x_frames.h"

// Both programs' main windows, each of its own folder.
#include "diarystats/main.h"
#include "insurance/main.h"

using namespace mirolet;

void PrintTo(const QRect& r, std::ostream* os) {
  *os << r.width() << "x" << r.height() << " at (" << r.x() << ", " << r.y() << ")";
}
void PrintTo(const QSize& s, std::ostream* os) {
  *os << s.width() << "x" << s.height();
}

namespace {

// A frame drawn by the window manager may follow the window's own a moment later.
constexpr int kSettleMs = 5000;

// The screen's scale: 1, or 2 under QT_SCALE_FACTOR=2.
int Scale() {
  return qRound(QGuiApplication::primaryScreen()->devicePixelRatio());
}

// A size or place given in device-independent pixels, as the X server shows it.
QRect Scaled(const QRect& r) {
  return QRect(r.topLeft() * Scale(), r.size() * Scale());
}
QSize Scaled(const QSize& s) {
  return s * Scale();
}

// Equal at 1x; at 2x each edge within the one device pixel that an odd decoration allows.
bool Near(const QRect& a, const QRect& b) {
  const int slack = Scale() - 1;
  return std::abs(a.left() - b.left()) <= slack && std::abs(a.top() - b.top()) <= slack &&
         std::abs(a.width() - b.width()) <= slack && std::abs(a.height() - b.height()) <= slack;
}

class WindowFrames : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(x_.Connected()); }

  // The frame once it is `expected` (in device-independent pixels), or as it stands when it
  // does not get there in time.
  std::optional<QRect> FrameOnceAt(const QWidget& window, const QRect& expected) {
    test::WaitUntil(
        [&] {
          const auto frame = x_.Frame(window);
          return frame && Near(*frame, Scaled(expected));
        },
        kSettleMs);
    return x_.Frame(window);
  }
  void ExpectAt(const std::optional<QRect>& frame, const QRect& expected) {
    ASSERT_TRUE(frame.has_value());
    EXPECT_TRUE(Near(*frame, Scaled(expected))) << ::testing::PrintToString(*frame) << " is not "
                                                << ::testing::PrintToString(Scaled(expected));
  }
  // The frame once it has `size` and is centred on the screen.
  std::optional<QRect> FrameOnceCentred(const QWidget& window, const QSize& size) {
    QRect centred(QPoint(), Scaled(size));
    centred.moveCenter(x_.Screen().center());
    test::WaitUntil(
        [&] {
          const auto frame = x_.Frame(window);
          return frame && Near(QRect(QPoint(), frame->size()), QRect(QPoint(), Scaled(size))) &&
                 (frame->center() - centred.center()).manhattanLength() <= Scale();
        },
        kSettleMs);
    return x_.Frame(window);
  }
  void ExpectCentred(const std::optional<QRect>& frame, const QSize& size) {
    ASSERT_TRUE(frame.has_value());
    EXPECT_TRUE(Near(QRect(QPoint(), frame->size()), QRect(QPoint(), Scaled(size))))
        << ::testing::PrintToString(frame->size()) << " is not "
        << ::testing::PrintToString(Scaled(size));
    EXPECT_LE((frame->center() - x_.Screen().center()).manhattanLength(), Scale())
        << "frame centre at " << frame->center().x() << ", " << frame->center().y();
  }

  test::XFrames x_;
};

TEST_F(WindowFrames, PaymentsWindowIs968By533At40And106) {
  insurance::TfrmMain window;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  ExpectAt(FrameOnceAt(window, QRect(40, 106, 968, 533)), QRect(40, 106, 968, 533));
}

TEST_F(WindowFrames, DiaryWindowOpensMaximisedAndRestoresTo862By480At95And143) {
  diarystats::TfrmMain window;
  window.showMaximized();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_TRUE(test::WaitUntil([&] { return x_.Maximised(window); }, kSettleMs));
  if (const auto area = x_.WorkArea()) {
    // Only a window manager maximises a window.
    test::WaitUntil([&] { return x_.Frame(window) == *area; }, kSettleMs);
    EXPECT_EQ(x_.Frame(window), *area) << "it fills the work area";
  }
  // The restore button.
  window.showNormal();
  ExpectAt(FrameOnceAt(window, QRect(95, 143, 862, 480)), QRect(95, 143, 862, 480));
}

TEST_F(WindowFrames, DetailsWindowIs773By395CentredWhenShown) {
  data::Database notConnected;
  diarystats::TfrmDiaryDetails details(notConnected, grid::GridTableViewStyleSheetDevExpress());
  // Its list cannot open without a connection: the box says so.
  auto box = test::AnswerNextMessageBox("OK");
  details.show();
  details.activateWindow();  // as a window manager activates a new window
  ASSERT_TRUE(test::WaitUntil([&] { return box->has_value(); }));
  ExpectCentred(FrameOnceCentred(details, QSize(773, 395)), QSize(773, 395));
  details.close();
}

TEST_F(WindowFrames, LoginDialogIs433By258Centred) {
  login::TLoginHandOver handOver;
  login::TLog_In dialog(handOver);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  ExpectCentred(FrameOnceCentred(dialog, QSize(433, 258)), QSize(433, 258));
  dialog.reject();
}

TEST_F(WindowFrames, PaymentsStatusAreaSitsInsideItsBevel) {
  insurance::TfrmMain window;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const int width = window.Panel2->width();
  EXPECT_EQ(window.Panel2->height(), 33);
  EXPECT_EQ(window.Panel2->lineWidth(), 1);
  // The 12-pixel strip, then the 19-pixel status line, within the one-pixel bevel.
  EXPECT_EQ(window.Panel3->geometry(), QRect(1, 1, 310, 12));
  EXPECT_EQ(window.Panel4->geometry(), QRect(311, 1, width - 2 - 310, 12));
  EXPECT_EQ(window.StatusBar1->geometry(), QRect(1, 13, width - 2, 19));
}

}  // namespace
