/*
 * Turns stored bytes into text and back, choosing the conversion by the character set's form.
 * Decoding maps whole strings at once, while encoding checks each code point and throws at the
 * first one the set cannot hold, so no partial result is returned. ForEachCodePoint joins
 * surrogate pairs for both encoding and counting, so a character beyond the basic plane is refused
 * or counted as one.
 */
#include "grid/text_codec.h"

#include <array>

#include "data/field.h"
#include "grid/cp1252.h"

namespace mirolet::grid {

namespace {

using data::TextForm;

// Each code point of the text in turn, surrogate pairs joined; a lone surrogate as itself.
template <class Take>
void ForEachCodePoint(const QString& text, Take take) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t codePoint = text[i].unicode();
    if (QChar::isHighSurrogate(codePoint) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      codePoint = QChar::surrogateToUcs4(text[i], text[i + 1]);
      ++i;
    }
    take(codePoint);
  }
}

// The byte of a code point in a single-byte set, or -1.
int SingleByte(const data::CharacterSet& set, char32_t codePoint) {
  switch (set.form) {
    case TextForm::Latin1:
      return codePoint <= 0xFF ? static_cast<int>(codePoint) : -1;
    case TextForm::Ascii:
      return codePoint < 0x80 ? static_cast<int>(codePoint) : -1;
    case TextForm::Table:
      if (codePoint < 0x80) return static_cast<int>(codePoint);
      // The upper table holds the characters of bytes 0x80 and up, so a match at index 5 is byte
      // 0x85.
      for (std::size_t i = 0; i < set.upper->size(); ++i)
        if ((*set.upper)[i] == codePoint) return static_cast<int>(0x80 + i);
      return -1;
    default:
      // EncodeText handles Windows-1252 and UTF-8 before calling here.
      return Cp1252Byte(codePoint);
  }
}

}  // namespace

QString DecodeText(const data::CharacterSet& set, std::string_view bytes) {
  const auto size = static_cast<qsizetype>(bytes.size());
  switch (set.form) {
    case TextForm::Windows1252:
      return DecodeCp1252(bytes);
    case TextForm::Utf8:
      return QString::fromUtf8(bytes.data(), size);
    case TextForm::Latin1:
    case TextForm::Ascii:
      return QString::fromLatin1(bytes.data(), size);
    case TextForm::Table: {
      QString text(size, Qt::Uninitialized);
      QChar* out = text.data();
      for (const char c : bytes) {
        // A plain char may be signed; without the cast, bytes from 0x80 up could turn negative and
        // miss the table.
        const auto b = static_cast<unsigned char>(c);
        *out++ = QChar(b < 0x80 ? char16_t{b} : (*set.upper)[b - 0x80]);
      }
      return text;
    }
  }
  return {};
}

std::string EncodeText(const data::CharacterSet& set, const QString& text) {
  if (set.form == TextForm::Windows1252) return EncodeCp1252(text);
  if (set.form == TextForm::Utf8) {
    // A lone surrogate has no UTF-8 form; UNICODE_FSS holds the basic plane only.
    ForEachCodePoint(text, [&](char32_t codePoint) {
      if (codePoint > set.highest || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        RefuseCharacter(codePoint);
    });
    // Every code point has passed the check above, so the conversion has nothing to replace.
    return text.toUtf8().toStdString();
  }
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  ForEachCodePoint(text, [&](char32_t codePoint) {
    const int byte = SingleByte(set, codePoint);
    // RefuseCharacter throws, so -1 is never appended as a byte.
    if (byte < 0) RefuseCharacter(codePoint);
    bytes += static_cast<char>(byte);
  });
  return bytes;
}

QString FieldText(const data::Field& field) {
  return DecodeText(field.TextSet(), field.AsString());
}

qsizetype CharacterCount(const QString& text) {
  qsizetype count = 0;
  // A letter followed by an emoji outside the basic plane is three UTF-16 units but counts as 2.
  ForEachCodePoint(text, [&](char32_t) { ++count; });
  return count;
}

}  // namespace mirolet::grid
