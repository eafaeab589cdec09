#pragma once
// The windows were laid out for "MS Sans Serif" and "Arial", which this system does not have:
// both map to Liberation Sans (Arial's widths), or to the generic sans-serif family where it is
// missing. The grid's styles, the printed reports and the windows' fonts all come from here.

#include <QFont>

namespace mirolet::platform {

enum class FontWeight { Normal, Bold };

// The mapped font with characters `pixels` high (Qt's device-independent pixels).
QFont SansSerifPixelFont(int pixels, FontWeight weight);

}  // namespace mirolet::platform
