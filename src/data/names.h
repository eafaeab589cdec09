#pragma once
// Names (of fields, parameters, connection parameters) match without regard to ASCII letter
// case, as the server's unquoted identifiers do.

#include <algorithm>
#include <string_view>

namespace mirolet::data {

inline bool SameName(std::string_view a, std::string_view b) {
  auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
           return lower(static_cast<unsigned char>(x)) == lower(static_cast<unsigned char>(y));
         });
}

}  // namespace mirolet::data
