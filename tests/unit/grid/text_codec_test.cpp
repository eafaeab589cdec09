// Text in a column's character set: each single-byte set gives every byte back unchanged,
// characters a set has no bytes for are refused by name, and lengths count characters.
#include <gtest/gtest.h>

#include "data/character_set.h"
#include "grid/text_codec.h"

using namespace mirolet;
using grid::DecodeText;
using grid::EncodeText;

namespace {

// An unknown number throws, which googletest reports as a failure of the calling test, so no case
// goes on with a null set.
const data::CharacterSet& Set(int id) {
  const data::CharacterSet* set = data::FindCharacterSet(id);
  if (set == nullptr) throw std::runtime_error("no set " + std::to_string(id));
  return *set;
}

// Turns the outcome of EncodeText into text that can be compared: the message of the refusal, or
// "(stored)" when nothing was thrown. Exceptions of other types pass through and fail the test.
std::string Refusal(const data::CharacterSet& set, const QString& text) {
  try {
    EncodeText(set, text);
  } catch (const grid::UnstorableCharacter& e) {
    return e.what();
  }
  return "(stored)";
}

}  // namespace

TEST(TextCodec, EverySingleByteSetGivesEveryByteBackUnchanged) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  int sets = 0;
  for (int id = 0; id < 256; ++id) {
    const data::CharacterSet* set = data::FindCharacterSet(id);
    // UTF-8 is left out because the 256 byte values in a row are not valid UTF-8.
    if (set == nullptr || set->form == data::TextForm::Utf8) continue;
    SCOPED_TRACE(std::string(set->name));
    const QString text = DecodeText(*set, all);
    // One UTF-16 unit for each byte: no byte may be dropped or widen into two units, even where
    // the set defines no character for it.
    ASSERT_EQ(text.size(), 256);
    // Bytes from 128 up lie outside ASCII, so for that form only the length of the decoded text is
    // checked.
    if (set->form != data::TextForm::Ascii) {
      EXPECT_EQ(EncodeText(*set, text), all);
    }
    ++sets;
  }
  // Without this count the test would also pass if the lookup found no sets and the loop checked
  // nothing.
  EXPECT_GE(sets, 30) << "NONE, WIN1252, ISO8859_1, ASCII and the tables";
}

TEST(TextCodec, KnownCharactersOfEachKindOfSet) {
  // Firebird's numbers: 0 NONE, 4 UTF8, 21 ISO8859_1, 51 WIN1250, 52 WIN1251, 53 WIN1252.
  const struct {
    int set;
    std::string bytes;
    QString text;
  } cases[] = {
      {0, "Caf\xE9 \x80", QStringLiteral("Café €")},
      {53, "Caf\xE9 \x80", QStringLiteral("Café €")},
      {4, "\xC5\xBB\xC3\xB3\xC5\x82\xC4\x87 \xE2\x82\xAC", QStringLiteral("Żółć €")},
      {21, "Cr\xE8me \xA3", QStringLiteral("Crème £")},
      {51, "\xAF\xF3\xB3\xE6 \x80", QStringLiteral("Żółć €")},
      {52, "\xCC\xEE\xF1\xEA\xE2\xE0", QStringLiteral("Москва")},
  };
  // Each case runs both ways, so text must encode to exactly the bytes it came from. NONE is
  // expected to act like WIN1252: byte E9 is é and 80 is €.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    EXPECT_EQ(DecodeText(Set(c.set), c.bytes), c.text);
    EXPECT_EQ(EncodeText(Set(c.set), c.text), c.bytes);
  }
}

TEST(TextCodec, ACharacterTheSetHasNoBytesForIsRefusedByName) {
  // The euro sign separates two similar sets: WIN1252 stores it as byte 80, while ISO8859_1 has no
  // place for it.
  EXPECT_EQ(Refusal(Set(21), QStringLiteral("5 €")),
            "The character '€' (U+20AC) cannot be stored in the database");
  EXPECT_EQ(Refusal(Set(53), QStringLiteral("ł")),
            "The character 'ł' (U+0142) cannot be stored in the database");
  EXPECT_EQ(Refusal(Set(2), QStringLiteral("é")),
            "The character 'é' (U+00E9) cannot be stored in the database");
  EXPECT_EQ(Refusal(Set(52), QStringLiteral("é")),
            "The character 'é' (U+00E9) cannot be stored in the database");
  // UNICODE_FSS holds the basic plane only; UTF8 all of it; a lone surrogate nowhere.
  const QString smile = QString::fromUcs4(U"\U0001F600");
  EXPECT_EQ(Refusal(Set(3), smile),
            "The character '\xF0\x9F\x98\x80' (U+1F600) cannot be stored in the database");
  EXPECT_EQ(EncodeText(Set(4), smile), "\xF0\x9F\x98\x80");
  // Half of a surrogate pair has no UTF-8 form, so the message shows '?' in its place, and only
  // the code tells which character was meant.
  EXPECT_EQ(Refusal(Set(4), QString(QChar(0xD800))),
            "The character '?' (U+D800) cannot be stored in the database");
}

TEST(TextCodec, SetsTheToolsCannotReadAreNamedAndNotFound) {
  for (const auto& [id, name] : std::vector<std::pair<int, std::string>>{
           {1, "OCTETS"}, {5, "SJIS_0208"}, {57, "GB_2312"}, {69, "GB18030"}}) {
    EXPECT_EQ(data::FindCharacterSet(id), nullptr) << name;
    EXPECT_EQ(data::CharacterSetName(id), name);
  }
  // A number without a known name still gets a text that can be put in a message.
  EXPECT_EQ(data::CharacterSetName(200), "number 200");
}

TEST(TextCodec, CharactersAreCountedAsTheServerCountsThem) {
  EXPECT_EQ(grid::CharacterCount(QStringLiteral("Żółć")), 4);
  // The emoji takes two UTF-16 units, so QString::size() would give 4 here; counted as one
  // character, the text has 3.
  EXPECT_EQ(grid::CharacterCount(QString::fromUcs4(U"a\U0001F600b")), 3);
  EXPECT_EQ(grid::CharacterCount(QString()), 0);
}
