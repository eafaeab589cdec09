#include "platform/sans_serif_font.h"

#include <QStringList>

namespace mirolet::platform {

QFont SansSerifPixelFont(int pixels, FontWeight weight) {
  QFont font;
  // As the windows' fonts: Arial's widths, so that captions and totals fit their columns.
  font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Sans Serif")});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixels);
  font.setBold(weight == FontWeight::Bold);
  return font;
}

}  // namespace mirolet::platform
