// The named-parameter parser over any statement text: the text outside parameters comes back
// unchanged, each "?" it writes has one name, and quoted text and comments never yield one.

#include <algorithm>

#include "data/statement_text.h"
#include "fuzz_input.h"

using mirolet::data::ParsedStatement;
using mirolet::data::ParseNamedParameters;

namespace {

bool IsNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '$';
}

// A byte the lexer treats like '?' (no quote, comment, colon, line break or name character)
// that the text does not hold, to tell the text's own '?' from the ones the parser writes.
int FreeNeutralByte(const std::string& sql) {
  for (int b = 0x80; b <= 0xff; ++b)
    if (sql.find(static_cast<char>(b)) == std::string::npos) return b;
  return -1;
}

// The statement rebuilt from the parsed form: each '?' back to ":name".
std::string Rebuild(const ParsedStatement& parsed) {
  std::string out;
  std::size_t next = 0;
  for (char c : parsed.text) {
    if (c == '?') {
      FUZZ_CHECK(next < parsed.names.size());
      out += ':' + parsed.names[next++];
    } else {
      out += c;
    }
  }
  FUZZ_CHECK(next == parsed.names.size());
  return out;
}

void CheckRoundTrip(const std::string& sql) {
  const int marker = FreeNeutralByte(sql);
  if (marker < 0) return;
  std::string marked = sql;
  std::replace(marked.begin(), marked.end(), '?', static_cast<char>(marker));
  const ParsedStatement parsed = ParseNamedParameters(marked);
  for (const std::string& name : parsed.names)
    FUZZ_CHECK(!name.empty() && std::all_of(name.begin(), name.end(), IsNameChar));
  std::string back = Rebuild(parsed);
  std::replace(back.begin(), back.end(), static_cast<char>(marker), '?');
  FUZZ_CHECK(back == sql);
}

std::string Without(std::string text, std::string_view banned) {
  for (std::size_t at; (at = text.find(banned)) != std::string::npos;) text.erase(at, 1);
  return text;
}

// Quoted text and comments are passed whole and yield no parameter; what follows them is read
// as it would be on its own.
void CheckOpaque(const std::string& inside, const std::string& after) {
  const ParsedStatement alone = ParseNamedParameters(after);
  const std::string wrapped[] = {
      "'" + Without(inside, "'") + "'",
      "\"" + Without(inside, "\"") + "\"",
      "--" + Without(inside, "\n") + "\n",
      "/*" + Without(inside, "*/") + "*/",
  };
  for (const std::string& opaque : wrapped) {
    const ParsedStatement parsed = ParseNamedParameters(opaque + after);
    FUZZ_CHECK(parsed.names == alone.names);
    FUZZ_CHECK(parsed.text == opaque + alone.text);
  }
  // Left open at the end of the text, they still yield nothing.
  for (const std::string& open :
       {"'" + Without(inside, "'"), "--" + Without(inside, "\n"), "/*" + Without(inside, "*/")}) {
    const ParsedStatement parsed = ParseNamedParameters(open);
    FUZZ_CHECK(parsed.names.empty() && parsed.text == open);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  mirolet::fuzz::Input input(data, size);
  const std::string whole(reinterpret_cast<const char*>(data), size);
  CheckRoundTrip(whole);
  const std::string inside = input.TakePiece();
  CheckOpaque(inside, input.Rest());
  return 0;
}
