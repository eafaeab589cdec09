/*
 * Moves between the zoom steps and scales fonts, singly or for a whole style sheet, by a factor
 * applied to the size passed in.
 */
#include "grid/grid_zoom.h"

#include <algorithm>
#include <cmath>

namespace mirolet::grid {

int NextZoomStep(int step, int direction) {
  if (direction == 0) return 0;
  // Stops at the ends: up from step 4 stays at 4, down from 0 stays at 0.
  return std::clamp(step + (direction > 0 ? 1 : -1), 0, kZoomStepCount - 1);
}

QFont ZoomedFont(const QFont& font, double factor) {
  QFont zoomed = font;
  // A font sized in points reports a pixel size of -1. Pixels are rounded: 11 at 1.25 is 13.75, so
  // 14.
  if (font.pixelSize() > 0)
    zoomed.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pixelSize() * factor))));
  else if (font.pointSizeF() > 0)
    zoomed.setPointSizeF(font.pointSizeF() * factor);
  return zoomed;
}

GridStyleSheet ZoomedStyleSheet(const GridStyleSheet& sheet, double factor) {
  GridStyleSheet zoomed = sheet;
  for (GridStyle* style :
       {&zoomed.Background, &zoomed.Content, &zoomed.ContentEven, &zoomed.ContentOdd,
        &zoomed.Inactive, &zoomed.IncSearch, &zoomed.Selection, &zoomed.FilterBox, &zoomed.Footer,
        &zoomed.Group, &zoomed.GroupByBox, &zoomed.Header, &zoomed.Indicator, &zoomed.Preview})
    if (style->font) style->font = ZoomedFont(*style->font, factor);
  return zoomed;
}

}  // namespace mirolet::grid
