/*
 * Checks that ColorFromNumber takes red from the lowest byte, green from the second and blue from
 * the third, and gives an opaque colour. For 0x00EBC4A4 that is A4 = 164, C4 = 196 and EB = 235.
 */
#include "grid/grid_style.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace mirolet::grid;

namespace {

struct ColorCase {
  std::uint32_t Number;
  int Red;
  int Green;
  int Blue;
};

TEST(ColorFromNumber, BlueIsTheHighestByte) {
  const ColorCase cases[] = {
      {15451300, 164, 196, 235},  // 0x00EBC4A4, the sweep's bar and cxStyle1
      {0x000000FF, 255, 0, 0},
      {0x0000FF00, 0, 255, 0},
      {0x00FF0000, 0, 0, 255},
      {0x00000000, 0, 0, 0},
      {0x00FFFFFF, 255, 255, 255},
      {0x12345678, 0x78, 0x56, 0x34},  // the top byte does not take part
  };
  for (const ColorCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "number " << c.Number);
    const QColor color = ColorFromNumber(c.Number);
    EXPECT_EQ(color.red(), c.Red);
    EXPECT_EQ(color.green(), c.Green);
    EXPECT_EQ(color.blue(), c.Blue);
    // Stays 255 even for 0x12345678, whose top byte could be mistaken for alpha.
    EXPECT_EQ(color.alpha(), 255);
  }
}

}  // namespace
