/*
 * Names a refused character in an exception, giving both the character itself and its code point
 * in upper-case hex of at least four digits.
 */
#include "grid/unstorable_character.h"

#include <QString>

namespace mirolet::grid {

void RefuseCharacter(char32_t codePoint) {
  const QString hex =
      QStringLiteral("%1").arg(static_cast<uint>(codePoint), 4, 16, QLatin1Char('0')).toUpper();
  throw UnstorableCharacter(
      QStringLiteral("The character '%1' (U+%2) cannot be stored in the database")
          .arg(QString::fromUcs4(&codePoint, 1), hex)
          .toStdString());
}

}  // namespace mirolet::grid
