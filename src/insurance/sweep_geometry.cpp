/*
 * The bar grows rightwards from the left end, shrinks into the right end, grows back leftwards,
 * then shrinks into the left end, and the cycle restarts. Each frame follows from the state before
 * it.
 */
#include "insurance/sweep_geometry.h"

#include <algorithm>

namespace mirolet::insurance {

SweepState StartSweep(int width) {
  SweepState state;
  state.width = std::max(width, 0);
  // Whole division: 120 columns give steps of 2; fewer than 50 give 0, and the bar never appears.
  state.sweepStep = state.width / 50;
  state.barLeft = 0;
  state.barRight = state.barLeft - state.sweepStep;
  state.sweepPhase = 0;
  return state;
}

SweepState NextSweepFrame(const SweepState& state) {
  SweepState next = state;
  switch (state.sweepPhase) {
    case 0:
      next.barRight += next.sweepStep;
      // Strict: the right edge may stand exactly on the end for one frame.
      if (next.barRight > next.width) {
        next.barRight = next.width;
        next.sweepPhase = 1;
      }
      break;
    case 1:
      next.barLeft += next.sweepStep;
      if (next.barLeft >= next.barRight) {
        next.barLeft = next.barRight;
        next.sweepPhase = 2;
      }
      break;
    case 2:
      next.barLeft -= next.sweepStep;
      if (next.barLeft <= 0) {
        next.barLeft = 0;
        next.sweepPhase = 3;
      }
      break;
    default:
      next.barRight -= next.sweepStep;
      if (next.barRight <= 0) {
        next.barRight = 0;
        // Later cycles start from 0, not minus sweepStep, so their first frame already shows a
        // bar.
        next.sweepPhase = 0;
      }
      break;
  }
  return next;
}

}  // namespace mirolet::insurance
