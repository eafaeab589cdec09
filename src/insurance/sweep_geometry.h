// Where the busy sweep's bar stands on each frame: a pure step function, so that the sweep's
// motion can be checked without threads or windows.
#pragma once

namespace mirolet::insurance {

// One frame of the sweep over a strip `width` columns wide. The bar covers columns barLeft up to
// but not including barRight, over the whole height; equal edges mean no bar.
struct SweepState {
  int width = 0;
  int sweepStep = 0;  // width div 50: pixels an edge moves per frame
  int barLeft = 0;
  int barRight = 0;
  int sweepPhase = 0;  // 0: right edge out, 1: left edge out, 2: left edge back, 3: right edge back
};

// The state before the first frame: barLeft 0, barRight minus sweepStep, phase 0, so that the
// first frame shows no bar. A negative width is taken as an empty strip.
SweepState StartSweep(int width);

// The state that the next frame draws: one edge moves by sweepStep, then is clamped to the strip
// (or to the other edge) and the phase advances when it reached its end.
SweepState NextSweepFrame(const SweepState& state);

}  // namespace mirolet::insurance
