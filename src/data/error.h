#pragma once
// The one error type of the data-access layer: it carries the message the user is shown.

#include <stdexcept>
#include <string>

namespace mirolet::data {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A modify or delete statement that changed no row: the row it was written for is no longer
// there (another user deleted it, or changed its key, after it was read). Nothing was written.
// A window that knows what its rows are can say so in its own words.
class RowNotFound : public Error {
 public:
  enum class Action { Modify, Delete };
  RowNotFound(Action action, const std::string& message) : Error(message), action_(action) {}
  Action Attempted() const { return action_; }

 private:
  Action action_;
};

}  // namespace mirolet::data
