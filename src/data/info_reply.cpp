#include "data/info_reply.h"

#include <ibase.h>

namespace mirolet::data {

namespace {

constexpr std::size_t kHeader = 3;  // tag and two-byte length

// The value bytes of the item at `at`: none when the reply ends there or is cut short.
std::optional<std::string_view> ItemAt(std::string_view reply, std::size_t at) {
  if (at + kHeader > reply.size() || reply[at] == static_cast<char>(isc_info_end))
    return std::nullopt;
  // The length as an unsigned word: a reply cannot hold a negative number of bytes.
  const auto length = static_cast<std::size_t>(static_cast<unsigned char>(reply[at + 1]) |
                                               static_cast<unsigned char>(reply[at + 2]) << 8);
  if (length > reply.size() - at - kHeader) return std::nullopt;
  return reply.substr(at + kHeader, length);
}

}  // namespace

std::optional<std::int64_t> VaxInteger(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > 8) return std::nullopt;
  // The last byte carries the sign, as the library reads it.
  std::uint64_t value = static_cast<unsigned char>(bytes.back());
  if (bytes.back() & 0x80) value |= ~std::uint64_t{0xff};
  for (std::size_t i = bytes.size() - 1; i-- > 0;)
    value = (value << 8) | static_cast<unsigned char>(bytes[i]);
  return static_cast<std::int64_t>(value);
}

std::optional<std::int64_t> InfoNumber(std::string_view reply, char item) {
  if (reply.empty() || reply[0] != item) return std::nullopt;
  const auto value = ItemAt(reply, 0);
  return value ? VaxInteger(*value) : std::nullopt;
}

std::optional<std::int64_t> RecordCount(std::string_view reply, char kind) {
  if (reply.empty() || reply[0] != static_cast<char>(isc_info_sql_records)) return std::nullopt;
  // The counters follow the records item's header, up to the end tag.
  for (std::size_t at = kHeader;;) {
    const auto value = ItemAt(reply, at);
    if (!value) return std::nullopt;
    if (reply[at] == kind) return VaxInteger(*value);
    at += kHeader + value->size();
  }
}

}  // namespace mirolet::data
