/*
 * Converts text to and from Windows-1252 through one table, kHigh, read by index when decoding and
 * searched when encoding, so that both directions agree. Each byte becomes one UTF-16 unit; a text
 * with a character that has no byte is refused as a whole.
 */
#include "grid/cp1252.h"

#include <array>

namespace mirolet::grid {

namespace {

// 0x80-0x9F; the unassigned bytes keep the C1 control of the same number.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  //
};

}  // namespace

QString DecodeCp1252(std::string_view bytes) {
  QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
  QChar* out = text.data();
  for (const char c : bytes) {
    // Through unsigned char, as a plain char may be negative from 0x80 up and would miss the
    // table's range.
    const auto b = static_cast<unsigned char>(c);
    *out++ = QChar(b >= 0x80 && b <= 0x9F ? kHigh[b - 0x80] : char16_t{b});
  }
  return text;
}

int Cp1252Byte(char32_t codePoint) {
  // These code points equal their byte. Others are searched for: U+20AC sits at index 0 and gives
  // 0x80.
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
    return static_cast<int>(codePoint);
  for (std::size_t i = 0; i < kHigh.size(); ++i)
    if (kHigh[i] == codePoint) return static_cast<int>(0x80 + i);
  return -1;
}

std::string EncodeCp1252(const QString& text) {
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(text.size()));
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t codePoint = text[i].unicode();
    // A surrogate pair is joined so that the refusal gets the real character; a lone half is
    // passed on as it is and refused too.
    if (QChar::isHighSurrogate(codePoint) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      codePoint = QChar::surrogateToUcs4(text[i], text[i + 1]);
      ++i;
    }
    const int byte = Cp1252Byte(codePoint);
    if (byte < 0) RefuseCharacter(codePoint);
    bytes += static_cast<char>(byte);
  }
  return bytes;
}

}  // namespace mirolet::grid
