#pragma once
// Text in its column's character set: a field's bytes as characters for the screen, and typed
// characters as the bytes its column stores. A character the set has no bytes for is refused
// (UnstorableCharacter), never replaced; bytes that decode to characters encode back to
// themselves in every single-byte set.

#include <QString>

#include <string>
#include <string_view>

#include "data/character_set.h"
#include "grid/unstorable_character.h"

namespace mirolet::data {
class Field;
}

namespace mirolet::grid {

QString DecodeText(const data::CharacterSet& set, std::string_view bytes);

// Throws UnstorableCharacter naming the first character the set cannot hold.
std::string EncodeText(const data::CharacterSet& set, const QString& text);

// The field's current value as text, in its column's set.
QString FieldText(const data::Field& field);

// Characters as the server counts them for a column's length: code points, a surrogate pair
// one.
qsizetype CharacterCount(const QString& text);

}  // namespace mirolet::grid
