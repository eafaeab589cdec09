/*
 * Turns layout names into Layout values and back; matching is exact, so "Realistic" gives nullopt.
 */
#include "mkpractice/layout.h"

namespace mirolet::practice {

std::optional<Layout> LayoutNamed(const std::string& name) {
  if (name == "realistic") return Layout::Realistic;
  if (name == "grouped") return Layout::Grouped;
  return std::nullopt;
}

const char* LayoutName(Layout layout) {
  return layout == Layout::Realistic ? "realistic" : "grouped";
}

}  // namespace mirolet::practice
