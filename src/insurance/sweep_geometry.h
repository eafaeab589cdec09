// Where the busy sweep's bar stands on each frame: a pure step function, so that the sweep's
// motion can be checked without threads or windows.
#pragma once

// One frame of the sweep over a strip Width columns wide. The bar covers columns BarLeft up to but
// not including BarRight, over the whole height; equal edges mean no bar.
struct SweepState {
  int Width = 0;
  int SweepStep = 0;  // Width div 50: pixels an edge moves per frame
  int BarLeft = 0;
  int BarRight = 0;
  int SweepPhase = 0;  // 0: right edge out, 1: left edge out, 2: left edge back, 3: right edge back
};

// The state before the first frame: BarLeft 0, BarRight minus SweepStep, phase 0, so that the
// first frame shows no bar. A negative width is taken as an empty strip.
SweepState StartSweep(int width);

// The state that the next frame draws: one edge moves by SweepStep, then is clamped to the strip
// (or to the other edge) and the phase advances when it reached its end.
SweepState NextSweepFrame(const SweepState& state);
