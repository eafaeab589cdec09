#pragma once
// A typed character that the column's character set has no bytes for: refused instead of
// writing a stand-in, with the character named.

#include "data/error.h"

namespace mirolet::grid {

class UnstorableCharacter : public data::Error {
 public:
  using data::Error::Error;
};

// Throws UnstorableCharacter naming the character ("The character 'ł' (U+0142) cannot be
// stored in the database").
[[noreturn]] void RefuseCharacter(char32_t codePoint);

}  // namespace mirolet::grid
