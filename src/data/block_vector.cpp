/*
 * Packs column texts into 16384-byte blocks and returns a 32-bit position: block number above a
 * 14-bit offset, or the top bit with an index into the long texts. Callers keep the length, which
 * Text needs.
 */
#include "data/block_vector.h"

#include <algorithm>

#include "data/error.h"

namespace mirolet::data {

std::uint32_t TextPool::Add(std::string_view text) {
  if (text.empty()) return 0;
  if (text.size() > kBlockBytes) {
    long_.emplace_back(text);
    return kLong | static_cast<std::uint32_t>(long_.size() - 1);
  }
  if (kBlockBytes - used_ < text.size()) {
    // Stops at 131072 blocks, before a block number reaches the kLong bit.
    if (blocks_.size() >= (kLong >> kBlockBits)) throw Error("Too much text for one column");
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlockBytes));
    used_ = 0;
  }
  const auto where = static_cast<std::uint32_t>(((blocks_.size() - 1) << kBlockBits) | used_);
  std::copy(text.begin(), text.end(), blocks_.back().get() + used_);
  used_ += static_cast<std::uint32_t>(text.size());
  return where;
}

void TextPool::clear() {
  std::vector<std::unique_ptr<char[]>>().swap(blocks_);
  std::vector<std::string>().swap(long_);
  // Counts as full, so the next Add allocates before using blocks_.back().
  used_ = kBlockBytes;
}

std::size_t TextPool::MemoryBytes() const {
  std::size_t bytes = blocks_.size() * kBlockBytes + blocks_.capacity() * sizeof(void*);
  for (const std::string& text : long_) bytes += sizeof text + text.capacity();
  return bytes;
}

}  // namespace mirolet::data
