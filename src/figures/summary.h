#pragma once
// Footer summaries worked out over the rows a view shows: counts of rows and sums of values.
// Sums keep the field's own kind: exact decimals add exactly in ten-thousandths, doubles as
// doubles, whole numbers as whole numbers.

#include <cstdint>
#include <variant>

#include "data/value.h"

namespace mirolet::figures {

// Nothing (a sum over no values), a whole number, an exact decimal or a double.
using SummaryValue = std::variant<std::monostate, std::int64_t, data::Decimal, double>;

class SumAccumulator {
 public:
  // Adds a number; empty values and values that are not numbers are skipped.
  void Add(const data::Value& value);
  SummaryValue Result() const;

 private:
  void AddDouble(double value);
  enum class Kind { Empty, Whole, Exact, Real };
  Kind kind_ = Kind::Empty;
  std::int64_t whole_ = 0;  // Whole: the sum; Exact: ten-thousandths
  double real_ = 0;
};

}  // namespace mirolet::figures
