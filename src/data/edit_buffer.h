#pragma once
// The values of the row being edited, from Edit until they are posted or cancelled: one per
// field, the row's own values at first, and whether any has been set since.

#include <cstddef>
#include <vector>

#include "data/value.h"

namespace mirolet::data {

class EditBuffer {
 public:
  void Begin(std::vector<Value> values) {
    values_ = std::move(values);
    modified_ = false;
  }
  void End() {
    values_.clear();
    modified_ = false;
  }
  const Value& At(std::size_t field) const { return values_[field]; }
  void Set(std::size_t field, Value value) {
    values_[field] = std::move(value);
    modified_ = true;
  }
  bool Modified() const { return modified_; }

 private:
  std::vector<Value> values_;
  bool modified_ = false;
};

}  // namespace mirolet::data
