// The Windows-1252 codec: every byte has a character and comes back unchanged.
#include <gtest/gtest.h>

#include "grid/cp1252.h"

using namespace mirolet::grid;

TEST(Cp1252, EveryByteDecodesAndEncodesBackUnchanged) {
  std::string all;
  // Starts at byte 0, so the codec must go by the string's length and not stop at a terminator.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const QString text = DecodeCp1252(all);
  // Must stop the test on failure, since the loops below index text up to 255.
  ASSERT_EQ(text.size(), 256);
  EXPECT_EQ(EncodeCp1252(text), all);
  // Distinct bytes give distinct characters.
  for (int a = 0; a < 256; ++a)
    for (int b = a + 1; b < 256; ++b) ASSERT_NE(text[a], text[b]) << a << " " << b;
}

TEST(Cp1252, KnownCharacters) {
  struct Case {
    unsigned char byte;
    char16_t character;
  };
  // Bytes such as 0x81 and 0x8D, to which Windows-1252 gives no printable character, map to the
  // control character of the same number; without that they could not come back unchanged.
  const Case cases[] = {
      {0x00, 0x0000}, {0x41, u'A'},   {0x7F, 0x007F}, {0x80, 0x20AC}, {0x81, 0x0081},
      {0x8A, 0x0160}, {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x92, 0x2019},
      {0x99, 0x2122}, {0x9D, 0x009D}, {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xA3, u'£'},
      {0xE9, u'é'},   {0xFF, u'ÿ'},
  };
  for (const Case& c : cases) {
    const std::string byte(1, static_cast<char>(c.byte));
    EXPECT_EQ(DecodeCp1252(byte), QString(QChar(c.character))) << int(c.byte);
    EXPECT_EQ(EncodeCp1252(QString(QChar(c.character))), byte) << int(c.byte);
  }
  // The expected literal is split after \xA3 because a hex escape takes in every hex digit that
  // follows, and the 5 would become part of it.
  EXPECT_EQ(EncodeCp1252(QStringLiteral("Café £5 – “ok”")),
            "Caf\xE9 \xA3"
            "5 \x96 \x93ok\x94");
}

// U+0081 can be encoded, as byte 0x81 stands for it, but U+0080 cannot, as byte 0x80 is the euro
// sign.
TEST(Cp1252, CharacterWithoutAByteIsAnErrorNotAStandIn) {
  // U+0080 and U+0082 are C1 controls whose bytes Windows-1252 gives to other characters.
  for (const QString& text :
       {QStringLiteral("A\u0100"), QStringLiteral("\u4E2D"), QStringLiteral("\u0080"),
        QStringLiteral("\u0082"), QString::fromUcs4(U"ok \U0001F600")}) {
    try {
      EncodeCp1252(text);
      ADD_FAILURE() << text.toStdString() << " was encoded";
    } catch (const Cp1252Error& e) {
      EXPECT_NE(std::string(e.what()).find("cannot be stored"), std::string::npos);
    }
  }
  try {
    EncodeCp1252(QStringLiteral("x\u0100"));
  } catch (const Cp1252Error& e) {
    EXPECT_STREQ(e.what(), "The character '\u0100' (U+0100) cannot be stored in the database");
  }
  try {
    EncodeCp1252(QString::fromUcs4(U"\U0001F600"));
  } catch (const Cp1252Error& e) {
    // QString holds this character as two surrogates; the message must name the one code point
    // they form.
    EXPECT_NE(std::string(e.what()).find("U+1F600"), std::string::npos) << e.what();
  }
}
