#pragma once
// Rows kept in memory as compact bytes until they are written: a practice laid out in date
// order is held whole before its first row goes out, and a row of values takes several times
// the memory of its bytes.

#include <cstdint>
#include <memory>
#include <vector>

#include "data/value.h"

namespace mirolet::practice {

class RowArena {
 public:
  // Keeps a copy of the row; the number gives it back.
  std::uint64_t Add(const std::vector<data::Value>& row);
  std::vector<data::Value> Row(std::uint64_t number) const;

 private:
  // Fixed blocks that a row never spans: nothing is copied as the arena grows.
  static constexpr std::size_t kBlockBytes = 1 << 20;
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t used_ = kBlockBytes;  // in the last block
};

}  // namespace mirolet::practice
