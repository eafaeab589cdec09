/*
 * Checks the frame-by-frame arithmetic of a bar that sweeps across a strip and back, using no
 * window and no clock. StartSweep gives the state before the first frame and NextSweepFrame
 * derives each state from the one before, so the helpers can replay a run from a width and a frame
 * count alone. Some tests compare chosen frames with fixed numbers; others hold a rule over long
 * runs at many widths.
 */
#include "insurance/sweep_geometry.h"

#include <gtest/gtest.h>

#include <vector>

using namespace mirolet::insurance;

namespace {

// The states of frames 1 to `count` (index 0 is frame 1).
std::vector<SweepState> Frames(int width, int count) {
  std::vector<SweepState> frames;
  // The start state itself is not stored: its right edge lies left of the strip (-6 at width 308),
  // which the range checks further down would reject.
  SweepState state = StartSweep(width);
  for (int i = 0; i < count; ++i) {
    state = NextSweepFrame(state);
    frames.push_back(state);
  }
  return frames;
}

// Frames (1-based) whose phase differs from the frame before (or from the start state).
std::vector<int> PhaseChanges(int width, int count) {
  std::vector<int> changes;
  // Taking the start state's phase as the first "previous" one lets a change on frame 1 count too.
  int phase = StartSweep(width).sweepPhase;
  const auto frames = Frames(width, count);
  for (int i = 0; i < count; ++i) {
    if (frames[i].sweepPhase != phase) changes.push_back(i + 1);
    phase = frames[i].sweepPhase;
  }
  return changes;
}

struct Checkpoint {
  int Frame;
  int BarLeft;
  int BarRight;
  int SweepPhase;
};

void ExpectCheckpoints(int width, const std::vector<Checkpoint>& checkpoints) {
  // The last checkpoint decides how many frames are computed, so the list must not be empty and
  // its highest frame must come last.
  const auto frames = Frames(width, checkpoints.back().Frame);
  for (const Checkpoint& c : checkpoints) {
    SCOPED_TRACE(testing::Message() << "width " << width << ", frame " << c.Frame);
    const SweepState& s = frames[c.Frame - 1];
    EXPECT_EQ(s.barLeft, c.BarLeft);
    EXPECT_EQ(s.barRight, c.BarRight);
    EXPECT_EQ(s.sweepPhase, c.SweepPhase);
  }
}

TEST(SweepGeometry, StartsWithTheRightEdgeOneStepBeforeTheLeft) {
  const SweepState s = StartSweep(308);
  EXPECT_EQ(s.width, 308);
  EXPECT_EQ(s.sweepStep, 6);
  EXPECT_EQ(s.barLeft, 0);
  EXPECT_EQ(s.barRight, -6);
  EXPECT_EQ(s.sweepPhase, 0);
}

// Phase 0 moves the right edge out, phase 1 brings the left edge after it, phase 2 takes the left
// edge back and phase 3 the right one. In the first phase the right edge of frame n is at 6 * (n -
// 1): 306 on frame 52, then 312 on frame 53, which is cut to 308.
TEST(SweepGeometry, DesignSizeStripSweepsToAndFro) {
  ExpectCheckpoints(308, {
                             {1, 0, 0, 0},  // no bar on the first frame
                             {2, 0, 6, 0},
                             {52, 0, 306, 0},  // right edge one step short of the end
                             {53, 0, 308, 1},  // 312 clamped: full bar
                             {54, 6, 308, 1},
                             {104, 306, 308, 1},
                             {105, 308, 308, 2},  // vanished at the right end
                             {106, 302, 308, 2},
                             {156, 2, 308, 2},
                             {157, 0, 308, 3},  // full bar again
                             {158, 0, 302, 3},
                             {208, 0, 2, 3},
                             {209, 0, 0, 0},  // vanished at the left end
                             {210, 0, 6, 0},
                             {260, 0, 306, 0},
                             {261, 0, 308, 1},
                         });
}

// Crossing 308 pixels takes 51 steps of 6 and a short one of 2, so a phase lasts 52 frames and
// four make 208. The first change falls on frame 53, not 52, because frame 1 only brings the right
// edge from -6 to 0.
TEST(SweepGeometry, DesignSizeCycleTakes208Frames) {
  const std::vector<int> expected = {53, 105, 157, 209, 261, 313, 365, 417, 469};
  EXPECT_EQ(PhaseChanges(308, 470), expected);
}

// Phase 0 has to pass the end, the other phases only reach theirs, so here it lasts 51 frames (202
// to 253) against their 50.
TEST(SweepGeometry, WidthFiftyStandsOnTheEndForOneFrameBeforeClamping) {
  EXPECT_EQ(StartSweep(50).sweepStep, 1);
  ExpectCheckpoints(50, {
                            {1, 0, 0, 0},
                            {50, 0, 49, 0},
                            {51, 0, 50, 0},  // exactly on the end: the test is strict
                            {52, 0, 50, 1},  // 51 clamped, phase 1 begins
                            {101, 49, 50, 1},
                            {102, 50, 50, 2},  // non-strict: equal edges end phase 1
                            {152, 0, 50, 3},
                            {202, 0, 0, 0},
                            {252, 0, 50, 0},
                            {253, 0, 50, 1},
                        });
}

// With a step of 0 neither edge moves, and a right edge resting at 0 is never beyond the end, so
// phase 0 never finishes.
TEST(SweepGeometry, NarrowStripsNeverShowABar) {
  for (int width = 0; width < 50; ++width) {
    SCOPED_TRACE(testing::Message() << "width " << width);
    EXPECT_EQ(StartSweep(width).sweepStep, 0);
    for (const SweepState& s : Frames(width, 300)) {
      ASSERT_EQ(s.barLeft, 0);
      ASSERT_EQ(s.barRight, 0);
      ASSERT_EQ(s.sweepPhase, 0);
    }
  }
}

TEST(SweepGeometry, NegativeWidthIsAnEmptyStrip) {
  const SweepState s = StartSweep(-100);
  EXPECT_EQ(s.width, 0);
  EXPECT_EQ(s.sweepStep, 0);
  for (const SweepState& f : Frames(-100, 10)) EXPECT_EQ(f.barLeft, f.barRight);
}

TEST(SweepGeometry, BarStaysInsideTheStripOnEveryFrame) {
  for (int width : {0, 1, 49, 50, 51, 99, 100, 101, 149, 150, 307, 308, 309, 648, 1280}) {
    SCOPED_TRACE(testing::Message() << "width " << width);
    int frame = 0;
    for (const SweepState& s : Frames(width, 3000)) {
      ++frame;
      ASSERT_LE(0, s.barLeft) << "frame " << frame;
      ASSERT_LE(s.barLeft, s.barRight) << "frame " << frame;
      ASSERT_LE(s.barRight, width) << "frame " << frame;
    }
  }
}

// The limits leave room for rounding the step: width 50 crosses in 50 steps of 1, while width 99,
// still at a step of 1, first changes phase on frame 101.
TEST(SweepGeometry, EveryPhaseLastsAboutFiftyFramesWhateverTheWidth) {
  for (int width : {50, 51, 73, 99, 100, 101, 149, 150, 199, 308, 1000, 1280, 5049}) {
    SCOPED_TRACE(testing::Message() << "width " << width);
    const std::vector<int> changes = PhaseChanges(width, 2000);
    ASSERT_GE(changes.size(), 8u);
    int previous = 0;
    for (int change : changes) {
      EXPECT_GE(change - previous, 50) << "phase ending on frame " << change;
      EXPECT_LE(change - previous, 101) << "phase ending on frame " << change;
      previous = change;
    }
  }
}

}  // namespace
