#include "common/fonts.h"

#include "platform/sans_serif_font.h"

namespace mirolet::common {

QFont MappedPixelFont(const QString& family, int pixels, FontWeight weight) {
  // The grid's styles and the windows map the two names alike, so they are made in one place.
  if (family == QStringLiteral("MS Sans Serif") || family == QStringLiteral("Arial"))
    return platform::SansSerifPixelFont(pixels, weight);
  QFont font(family);
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(pixels);
  font.setBold(weight == FontWeight::Bold);
  return font;
}

QFont MappedFont(const QString& family, int points, FontWeight weight) {
  // Rounded to the nearest pixel, as the layouts did.
  return MappedPixelFont(family, (points * 96 + 36) / 72, weight);
}

QFont ClassicFont(FontWeight weight) {
  return MappedFont(QStringLiteral("MS Sans Serif"), 8, weight);
}

}  // namespace mirolet::common
