#pragma once
// The practice product's own text: Windows-1252 bytes, in its NONE and WIN1252 columns. Every
// byte has a character here (the five bytes the code page leaves unassigned map to the C1
// controls of the same number), so any text read can be written back byte for byte.

#include <QString>

#include <string>
#include <string_view>

#include "grid/unstorable_character.h"

namespace mirolet::grid {

// A character that Windows-1252 has no byte for. Raised instead of writing a stand-in.
using Cp1252Error = UnstorableCharacter;

QString DecodeCp1252(std::string_view bytes);

// Throws Cp1252Error naming the first character that has no byte.
std::string EncodeCp1252(const QString& text);

// The byte for one Unicode code point, or -1 when there is none.
int Cp1252Byte(char32_t codePoint);

}  // namespace mirolet::grid
