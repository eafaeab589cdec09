#pragma once
// The windows' fonts by the families and sizes they were laid out with: "MS Sans Serif" and
// "Arial" as this system has them (platform/sans_serif_font), any other family as it is. Sizes
// in points convert to pixels at 96 per inch, as the layouts assume (8 pt is 11 px).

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
