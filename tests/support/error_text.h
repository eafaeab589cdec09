#pragma once
// The message of the error an action raises, for comparing with the exact texts users see.

#include <exception>
#include <functional>
#include <string>

namespace mirolet::testing {

inline std::string ErrorText(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(no error)";
}

}  // namespace mirolet::testing
