#pragma once
// The data layer's error that an action raises, so that a test of the server's failures can
// ask it what went wrong by the client library's codes rather than by the server's wording.

#include <functional>
#include <optional>

#include "data/error.h"

namespace mirolet::testing {

// None when the action raises nothing; an error of another type goes on to fail the test.
inline std::optional<data::Error> DataErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const data::Error& e) {
    return e;
  }
  return std::nullopt;
}

}  // namespace mirolet::testing
