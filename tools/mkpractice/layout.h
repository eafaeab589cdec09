#pragma once
// The order in which a made-up practice's records are written to its tables.

#include <optional>
#include <string>

namespace mirolet::practice {

enum class Layout {
  // As a practice accumulates them: every table's records in the order of their dates across
  // all patients, so one patient's records lie scattered over the whole table.
  Realistic,
  // One patient after another: a patient's records stand together on the same pages.
  Grouped,
};

// "realistic" or "grouped"; none for any other text.
std::optional<Layout> LayoutNamed(const std::string& name);
const char* LayoutName(Layout layout);

}  // namespace mirolet::practice
