#include "mkpractice/windows1252.h"

#include <stdexcept>

namespace mirolet::practice {

namespace {

// The code points that Windows-1252 keeps at 0x80..0x9F in place of the C1 controls.
constexpr char32_t kHighBlock[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char32_t DecodeOne(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  int extra = 0;
  char32_t cp = 0;
  if (lead < 0x80) {
    cp = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    cp = lead & 0x0F;
  } else {
    // Four-byte sequences end here too: they encode characters above U+FFFF, and Windows-1252 has
    // none of those.
    throw std::invalid_argument("unsupported UTF-8 sequence");
  }
  if (i + static_cast<std::size_t>(extra) >= text.size())
    throw std::invalid_argument("truncated UTF-8 sequence");
  for (int k = 1; k <= extra; ++k) {
    const unsigned char next = byte(i + static_cast<std::size_t>(k));
    if ((next & 0xC0) != 0x80) throw std::invalid_argument("bad UTF-8 sequence");
    // Each following byte adds six bits: é is C3 A9, so 3 shifted by six is 192, plus 41 gives
    // 233, or U+00E9.
    cp = (cp << 6) | (next & 0x3F);
  }
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

}  // namespace

std::string ToWindows1252(std::string_view utf8) {
  std::string out;
  // Enough room for the result, as each character takes one to three bytes in and one byte out.
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t cp = DecodeOne(utf8, i);
    // In these ranges the code point is the byte itself, so £, U+00A3, becomes 0xA3.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
      out += static_cast<char>(cp);
      continue;
    }
    bool found = false;
    for (int k = 0; k < 32 && !found; ++k) {
      // A 0 in the table marks a byte without a character. The long dash, U+2014, is found at
      // position 23 and becomes 0x97.
      if (kHighBlock[k] != 0 && kHighBlock[k] == cp) {
        out += static_cast<char>(0x80 + k);
        found = true;
      }
    }
    if (!found) throw std::invalid_argument("character not in Windows-1252");
  }
  return out;
}

std::vector<std::string> ToWindows1252(const std::vector<std::string_view>& utf8) {
  std::vector<std::string> out;
  out.reserve(utf8.size());
  for (std::string_view text : utf8) out.push_back(ToWindows1252(text));
  return out;
}

}  // namespace mirolet::practice
