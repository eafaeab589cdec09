#pragma once
// The one error type of the data-access layer: it carries the message the user is shown.

#include <stdexcept>
#include <string>

namespace mirolet::data {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace mirolet::data
