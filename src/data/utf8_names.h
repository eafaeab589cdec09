#pragma once
// The client library converts a database name (and, without the UTF-8 flag, user name and
// password) through the process's character-type locale before it parses or sends it. The names
// this layer passes are UTF-8, so that locale must be UTF-8 too: a program started in the C
// locale (no LANG, as under a service manager) would fail on a practice path with "é"
// ("Cannot transliterate character between character sets").

namespace mirolet::data {

// Moves the process's character types (LC_CTYPE alone: numbers, dates and messages keep theirs)
// to C.UTF-8 when they are not UTF-8 already. Safe to call before every attach.
void UseUtf8CharacterTypes();

}  // namespace mirolet::data
