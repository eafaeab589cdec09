/*
 * Pins down which windows may be given the sweep's 32-bit frames as they are, and which colour
 * arguments the animation thread's constructor accepts. The first part feeds hand-built pixel
 * formats to TakesRgb32Frames, so no window is opened; the second is settled while compiling, and
 * a constructor that starts to accept colour numbers stops the build.
 */
#include "insurance/animation_thread.h"
#include "platform/window_pixel_format.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QRect>
#include <QWidget>

#include <type_traits>

using namespace mirolet::insurance;
using namespace mirolet::platform;

namespace {

struct FormatCase {
  const char* what;
  WindowPixelFormat format;
  bool hostLsbFirst;
  bool takes;
};

// The frame's words are 0x00RRGGBB: only a window whose pixels are the same words takes them.
TEST(SweepPixelFormat, OnlyWindowsWithRgbWordsTakeTheFrames) {
  // Byte order counts only by comparison: the same format with its order flag false is taken when
  // the host's flag is false too, and refused when the host's is true.
  const FormatCase cases[] = {
      {"depth 24, RGB masks", {24, 32, 32, true, 0xff0000, 0xff00, 0xff}, true, true},
      {"depth 32, RGB masks", {32, 32, 32, true, 0xff0000, 0xff00, 0xff}, true, true},
      {"big-endian host and server", {24, 32, 32, false, 0xff0000, 0xff00, 0xff}, false, true},
      {"BGR visual", {24, 32, 32, true, 0xff, 0xff00, 0xff0000}, true, false},
      {"red and green swapped", {24, 32, 32, true, 0xff00, 0xff0000, 0xff}, true, false},
      {"visual not found (no masks)", {24, 32, 32, true, 0, 0, 0}, true, false},
      {"16-bit colour", {16, 16, 32, true, 0xf800, 0x7e0, 0x1f}, true, false},
      {"depth 24 packed in 24 bits", {24, 24, 32, true, 0xff0000, 0xff00, 0xff}, true, false},
      {"no pixmap format for the depth", {24, 0, 0, true, 0xff0000, 0xff00, 0xff}, true, false},
      {"server byte order unlike the host's",
       {24, 32, 32, false, 0xff0000, 0xff00, 0xff},
       true,
       false},
      {"depth 30 (10 bits a colour)", {30, 32, 32, true, 0x3ff00000, 0xffc00, 0x3ff}, true, false},
  };
  for (const FormatCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(TakesRgb32Frames(c.format, c.hostLsbFirst), c.takes);
  }
}

// A colour number passed where a QColor is expected would be read as 0xRRGGBB: refused.
static_assert(!std::is_constructible_v<TAnimationThread, QWidget*, QRect, int, QColor, int>);
// Each colour position is tried on its own, so loosening just one of the two is noticed.
static_assert(!std::is_constructible_v<TAnimationThread, QWidget*, QRect, QColor, int, int>);
// unsigned is the type behind QRgb, from which QColor converts implicitly.
static_assert(!std::is_constructible_v<TAnimationThread, QWidget*, QRect, unsigned, unsigned, int>);
// Without this accepted call, the refusals above would also hold if the parameter list had changed
// altogether.
static_assert(std::is_constructible_v<TAnimationThread, QWidget*, QRect, QColor, QColor, int>);

}  // namespace
