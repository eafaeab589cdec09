#pragma once
// The windows were laid out for "MS Sans Serif" and "Arial"; both map to Liberation Sans, whose
// letters are as wide as Arial's, or to the generic sans-serif family where it is missing, at
// the same size. Sizes in points convert to pixels at 96 per inch, as the layouts assume (8 pt
// is 11 px).

#include <QFont>
#include <QString>

#include "platform/sans_serif_font.h"

namespace mirolet::common {

using platform::FontWeight;

// The font for a family and size in points.
QFont MappedFont(const QString& family, int points, FontWeight weight = FontWeight::Normal);

// The same for a size given in pixels.
QFont MappedPixelFont(const QString& family, int pixels, FontWeight weight = FontWeight::Normal);

// The windows' own font: "MS Sans Serif", 8 pt.
QFont ClassicFont(FontWeight weight = FontWeight::Normal);

}  // namespace mirolet::common
