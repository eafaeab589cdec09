/*
 * Finds how a column's text is read from its set's number. The sets listed here and the
 * single-byte tables are joined into one list at the first lookup and kept from then on. Sets that
 * cannot be read have a list of their own, used for their names in messages.
 */
#include "data/character_set.h"

#include <algorithm>
#include <vector>

#include "data/character_set_tables.h"

namespace mirolet::data {

namespace {

// The sets read without a table, and the names of those not read at all.
const std::vector<CharacterSet>& OwnSets() {
  static const std::vector<CharacterSet> sets = {
      {0, "NONE", 1, TextForm::Windows1252},
      {2, "ASCII", 1, TextForm::Ascii},
      {3, "UNICODE_FSS", 3, TextForm::Utf8, nullptr, 0xFFFF},
      {4, "UTF8", 4, TextForm::Utf8},
      {21, "ISO8859_1", 1, TextForm::Latin1},
      {53, "WIN1252", 1, TextForm::Windows1252},
  };
  return sets;
}

struct Unread {
  int id;
  std::string_view name;
};
constexpr std::array<Unread, 13> kUnread = {{
    {1, "OCTETS"},
    {5, "SJIS_0208"},
    {6, "EUCJ_0208"},
    {18, "DOS864"},
    {19, "NEXT"},
    {44, "KSC_5601"},
    {50, "CYRL"},
    {56, "BIG_5"},
    {57, "GB_2312"},
    {67, "GBK"},
    {68, "CP943C"},
    {69, "GB18030"},
    {127, "DYNAMIC"},
}};

std::vector<CharacterSet> AllSets() {
  std::vector<CharacterSet> sets = OwnSets();
  for (const CharacterSetTable& table : SingleByteTables())
    sets.push_back({table.id, table.name, 1, TextForm::Table, &table.upper});
  return sets;
}

}  // namespace

const CharacterSet& NoCharacterSet() {
  // Relies on NONE staying first in OwnSets.
  return OwnSets().front();
}

const CharacterSet* FindCharacterSet(int id) {
  // Static, so the pointers handed out stay valid after the call.
  static const std::vector<CharacterSet> sets = AllSets();
  const auto found =
      std::find_if(sets.begin(), sets.end(), [id](const CharacterSet& s) { return s.id == id; });
  return found == sets.end() ? nullptr : &*found;
}

std::string CharacterSetName(int id) {
  if (const CharacterSet* set = FindCharacterSet(id)) return std::string(set->name);
  for (const Unread& unread : kUnread)
    if (unread.id == id) return std::string(unread.name);
  // A number in neither list, such as 200, gives "number 200".
  return "number " + std::to_string(id);
}

}  // namespace mirolet::data
