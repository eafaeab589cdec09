#pragma once
// The order of a column's raw values for sorting: empty first, numbers by value (whole
// numbers, exact decimals and doubles compared with each other), dates by day, false before
// true, text in the locale's order after decoding.

#include "data/character_set.h"
#include "data/value.h"

namespace mirolet::grid {

// Negative, zero or positive as a sorts before, with or after b; text is in set.
int CompareValues(const data::Value& a, const data::Value& b,
                  const data::CharacterSet& set = data::NoCharacterSet());

}  // namespace mirolet::grid
