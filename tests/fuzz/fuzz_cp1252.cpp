// The Windows-1252 pair: every byte string decodes and encodes back byte for byte; text is
// either encoded to bytes that decode to it again or refused, never given a stand-in.

#include <QList>

#include "fuzz_input.h"
#include "grid/cp1252.h"

using namespace mirolet::grid;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  const QString decoded = DecodeCp1252(bytes);
  FUZZ_CHECK(static_cast<std::size_t>(decoded.size()) == size);  // one character a byte
  FUZZ_CHECK(EncodeCp1252(decoded) == bytes);

  // The same bytes as UTF-16 text, which holds characters Windows-1252 has no byte for, and
  // broken surrogate pairs.
  const QString text(reinterpret_cast<const QChar*>(data), static_cast<qsizetype>(size / 2));
  bool holdable = true;
  for (const char32_t c : text.toUcs4()) holdable = holdable && Cp1252Byte(c) >= 0;
  try {
    const std::string encoded = EncodeCp1252(text);
    FUZZ_CHECK(holdable);
    FUZZ_CHECK(DecodeCp1252(encoded) == text);
  } catch (const Cp1252Error& e) {
    FUZZ_CHECK(!holdable);
    FUZZ_CHECK(e.what()[0] != '\0');
  }
  return 0;
}
