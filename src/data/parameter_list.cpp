/*
 * Entries live in a vector searched from the front, which keeps them in the order they were first
 * added.
 */
#include "data/parameter_list.h"

#include <algorithm>

namespace mirolet::data {

void ParameterList::Set(const std::string& name, const std::string& value) {
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [&](const auto& entry) { return SameName(entry.first, name); });
  if (value.empty()) {
    // Clearing a name that is not there does nothing.
    if (it != entries_.end()) entries_.erase(it);
  } else if (it != entries_.end()) {
    // The name keeps its first spelling: setting "User" and then "USER" to "b" leaves "User=b".
    it->second = value;
  } else {
    entries_.emplace_back(name, value);
  }
}

std::optional<std::string> ParameterList::Get(const std::string& name) const {
  for (const auto& [entryName, value] : entries_)
    if (SameName(entryName, name)) return value;
  return std::nullopt;
}

std::vector<std::string> ParameterList::Lines() const {
  std::vector<std::string> lines;
  for (const auto& [name, value] : entries_) lines.push_back(name + "=" + value);
  return lines;
}

}  // namespace mirolet::data
