#pragma once
// The answers of the client library's info calls (database and statement information): a list
// of items, each a tag byte, a two-byte length and that many bytes, ended by the end tag.
// Numbers are little-endian ("vax") integers of the length given. Read from the bytes the
// server sent, never past them.

#include <cstdint>
#include <optional>
#include <string_view>

namespace mirolet::data {

// A little-endian integer of 1 to 8 bytes; none for another length.
std::optional<std::int64_t> VaxInteger(std::string_view bytes);

// The number of `item` when it is the reply's first item and lies wholly within the reply.
std::optional<std::int64_t> InfoNumber(std::string_view reply, char item);

// The counter `kind` (inserted, updated, deleted ...) of a records reply: the records item, its
// length, then one item per kind of change.
std::optional<std::int64_t> RecordCount(std::string_view reply, char kind);

}  // namespace mirolet::data
