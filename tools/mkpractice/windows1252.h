#pragma once
// The practice product stores text as Windows-1252 bytes; the generator's word lists are
// written in UTF-8 for legibility and turned into those bytes once.

#include <string>
#include <string_view>
#include <vector>

namespace mirolet::practice {

// Throws std::invalid_argument for a character Windows-1252 cannot hold or bad UTF-8.
std::string ToWindows1252(std::string_view utf8);
std::vector<std::string> ToWindows1252(const std::vector<std::string_view>& utf8);

}  // namespace mirolet::practice
