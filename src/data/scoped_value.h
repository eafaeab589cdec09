#pragma once
// Gives a variable a value for the life of a scope and its old value back after, also when the
// scope is left by an exception: the data layer's flags and the state it takes on while a
// query works out its calculated fields. (Qt code has QScopedValueRollback.)

#include <utility>

namespace mirolet::data {

template <class T>
class ScopedValue {
 public:
  ScopedValue(T& variable, T value) : variable_(variable), old_(std::exchange(variable, value)) {}
  ~ScopedValue() { variable_ = std::move(old_); }
  ScopedValue(const ScopedValue&) = delete;
  ScopedValue& operator=(const ScopedValue&) = delete;

 private:
  T& variable_;
  T old_;
};

}  // namespace mirolet::data
