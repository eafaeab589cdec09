#pragma once
// The connection's name=value parameter list. Names match without regard to letter case;
// setting an empty value removes the entry, so nothing empty ever reaches the server.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/names.h"

namespace mirolet::data {

class ParameterList {
 public:
  // Replaces the entry of that name where it stands, or adds one at the end.
  void Set(const std::string& name, const std::string& value);
  std::optional<std::string> Get(const std::string& name) const;
  bool Contains(const std::string& name) const { return Get(name).has_value(); }
  // The entries as "name=value" lines, in order.
  std::vector<std::string> Lines() const;
  const std::vector<std::pair<std::string, std::string>>& Entries() const { return entries_; }
  void Clear() { entries_.clear(); }

 private:
  std::vector<std::pair<std::string, std::string>> entries_;
};

}  // namespace mirolet::data
