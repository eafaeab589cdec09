#pragma once
// The character set a text column is stored in, as the statement's description gives it. The
// connection names no character set, so the server sends each column's bytes in the column's
// own set and stores what it is sent as they are: a text is read and written in its column's
// set, and the bytes of a NONE column stay the practice product's own.

#include <array>
#include <string>
#include <string_view>

namespace mirolet::data {

// How a set's bytes become characters.
enum class TextForm {
  Windows1252,  // NONE and WIN1252: what the practice product stored
  Latin1,       // ISO8859_1: each byte is the character of its own number
  Ascii,        // only characters below 0x80 are stored; a byte above reads as Latin-1
  Table,        // another single-byte set: bytes 0x80-0xFF through its table
  Utf8,         // UTF8, and UNICODE_FSS (characters of the basic plane only)
};

struct CharacterSet {
  int id = 0;
  std::string_view name;
  int bytesPerCharacter = 1;  // the most one character takes
  TextForm form = TextForm::Windows1252;
  const std::array<char16_t, 128>* upper = nullptr;  // Table: the characters of 0x80-0xFF
  char32_t highest = 0x10FFFF;                       // Utf8: the highest code point stored
};

// NONE: the set of a text no column describes (a literal, an expression of the statement).
const CharacterSet& NoCharacterSet();

// The set of that number (the low byte of a text column's sub-type), or null for one these
// tools cannot read: a multi-byte Asian set, OCTETS, a set without a table.
const CharacterSet* FindCharacterSet(int id);

// The server's name for the set of that number, for messages ("OCTETS").
std::string CharacterSetName(int id);

}  // namespace mirolet::data
