#pragma once
// Larger text on demand: a grid's text, row heights and column widths scaled together in a
// few steps from the size laid out up to double. Not stored: every window opens at 100 %.

#include <QFont>

#include <iterator>

#include "grid/grid_style.h"

namespace mirolet::grid {

// The steps, 1.0 (as laid out) to 2.0.
inline constexpr double kZoomSteps[] = {1.0, 1.25, 1.5, 1.75, 2.0};
inline constexpr int kZoomStepCount = static_cast<int>(std::size(kZoomSteps));

// The step after `step` going up (+1), down (-1) or back to 100 % (0), within the steps.
int NextZoomStep(int step, int direction);

// The font at `factor` times its size (pixel-sized fonts stay in pixels).
QFont ZoomedFont(const QFont& font, double factor);
// Every font a style sheet names, at `factor` times its size.
GridStyleSheet ZoomedStyleSheet(const GridStyleSheet& sheet, double factor);

}  // namespace mirolet::grid
