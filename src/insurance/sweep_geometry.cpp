#include "sweep_geometry.h"

#include <algorithm>

SweepState StartSweep(int width) {
  SweepState state;
  state.Width = std::max(width, 0);
  state.SweepStep = state.Width / 50;
  state.BarLeft = 0;
  state.BarRight = state.BarLeft - state.SweepStep;
  state.SweepPhase = 0;
  return state;
}

SweepState NextSweepFrame(const SweepState& state) {
  SweepState next = state;
  switch (state.SweepPhase) {
    case 0:
      next.BarRight += next.SweepStep;
      // Strict: the right edge may stand exactly on the end for one frame.
      if (next.BarRight > next.Width) {
        next.BarRight = next.Width;
        next.SweepPhase = 1;
      }
      break;
    case 1:
      next.BarLeft += next.SweepStep;
      if (next.BarLeft >= next.BarRight) {
        next.BarLeft = next.BarRight;
        next.SweepPhase = 2;
      }
      break;
    case 2:
      next.BarLeft -= next.SweepStep;
      if (next.BarLeft <= 0) {
        next.BarLeft = 0;
        next.SweepPhase = 3;
      }
      break;
    default:
      next.BarRight -= next.SweepStep;
      if (next.BarRight <= 0) {
        next.BarRight = 0;
        next.SweepPhase = 0;
      }
      break;
  }
  return next;
}
