#include "common/fonts.h"

#include "grid/grid_style.h"

namespace mirolet::common {

QFont MappedPixelFont(const QString& family, int pixels, bool bold) {
  // The grid's styles and the windows map the two names alike, so they are made in one place.
  if (family == QStringLiteral("MS Sans Serif") || family == QStringLiteral("Arial"))
    return grid::SansSerifPixelFont(pixels, bold);
  QFont font(family);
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
