// Which navigator buttons can be used in which state.
#include <gtest/gtest.h>

#include "grid/navigator_bar.h"

using namespace mirolet::grid;
using B = NavigatorButton;

namespace {

std::string Usable(const NavigatorState& s) {
  std::string out;
  for (int i = 0; i < kNavigatorButtonCount; ++i)
    out += NavigatorBar::Enabled(static_cast<B>(i), s) ? '1' : '0';
  return out;
}

}  // namespace

TEST(NavigatorState, ButtonsFollowTheRowAndTheEditState) {
  //                                 F P N L D E P C R
  EXPECT_EQ(Usable({false, -1, 0, false, true}), "000000000");  // closed
  EXPECT_EQ(Usable({true, -1, 0, false, true}), "000000000");   // no rows
  EXPECT_EQ(Usable({true, 0, 3, false, true}), "001111001");    // first of three
  EXPECT_EQ(Usable({true, 1, 3, false, true}), "111111001");    // middle
  EXPECT_EQ(Usable({true, 2, 3, false, true}), "110011001");    // last
  EXPECT_EQ(Usable({true, 1, 3, true, true}), "111110110");     // editing
  EXPECT_EQ(Usable({true, 1, 3, false, false}), "111100001");   // read-only
  EXPECT_EQ(Usable({true, 0, 1, false, true}), "000011001");    // the one row
}
