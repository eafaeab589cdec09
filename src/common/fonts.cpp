#include "common/fonts.h"

#include <QStringList>

namespace mirolet::common {

QFont MappedPixelFont(const QString& family, int pixels, bool bold) {
  QFont font;
  // Liberation Sans has Arial's widths, so captions and footers fit the widths the windows
  // were laid out with; the generic sans-serif family (much wider) only when it is missing.
  // The grid's style sheet fonts make the same choice.
  if (family == QStringLiteral("MS Sans Serif") || family == QStringLiteral("Arial"))
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Sans Serif")});
  else
    font.setFamily(family);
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
