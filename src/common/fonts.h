#pragma once
// The windows were laid out for "MS Sans Serif" and "Arial"; both map to Liberation Sans, whose
// letters are as wide as Arial's, or to the generic sans-serif family where it is missing, at
// the same size. Sizes in points convert to pixels at 96 per inch, as the layouts assume (8 pt
// is 11 px).

#include <QFont>
#include <QString>

namespace mirolet::common {

// The font for a family and size in points, optionally bold.
QFont MappedFont(const QString& family, int points, bool bold = false);

// The same for a size given in pixels.
QFont MappedPixelFont(const QString& family, int pixels, bool bold = false);

// The windows' own font: "MS Sans Serif", 8 pt.
QFont ClassicFont(bool bold = false);

}  // namespace mirolet::common
