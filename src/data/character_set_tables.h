#pragma once
// The upper halves of the single-byte character sets whose lower half is ASCII, as
// scripts/character-set-tables writes them.

#include <array>
#include <string_view>
#include <vector>

namespace mirolet::data {

struct CharacterSetTable {
  int id;                           // the server's number for the set
  std::string_view name;            // the server's name for it
  std::array<char16_t, 128> upper;  // the characters of bytes 0x80-0xFF
};

const std::vector<CharacterSetTable>& SingleByteTables();

}  // namespace mirolet::data
