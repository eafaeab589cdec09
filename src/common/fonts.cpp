#include "fonts.h"

namespace mirolet::common {

QFont MappedPixelFont(const QString& family, int pixels, bool bold) {
  QFont font;
  // "MS Sans Serif" is a Windows bitmap font with no counterpart here: ask for the generic
  // family. Other names are kept, fontconfig substitutes a metric-compatible face.
  font.setFamily(family == QStringLiteral("MS Sans Serif") ? QStringLiteral("Sans Serif") : family);
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

QFont MappedFont(const QString& family, int points, bool bold) {
  // Rounded to the nearest pixel, as the layouts did.
  return MappedPixelFont(family, (points * 96 + 36) / 72, bold);
}

QFont ClassicFont(bool bold) {
  return MappedFont(QStringLiteral("MS Sans Serif"), 8, bold);
}

}  // namespace mirolet::common
