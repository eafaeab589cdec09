#pragma once
// Arrays for a query's column values that grow in fixed blocks. Appending never moves what is
// stored: a large result costs its values and at most one part-filled block, with no doubled
// capacity and no copy while it grows (a vector that doubles holds up to three times its
// values at the moment it grows, and its memory is seldom given back whole).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mirolet::data {

template <class T>
class BlockVector {
 public:
  static constexpr std::size_t kBlockValues = 1024;

  std::size_t size() const { return size_; }
  T& operator[](std::size_t i) { return blocks_[i / kBlockValues][i % kBlockValues]; }
  const T& operator[](std::size_t i) const { return blocks_[i / kBlockValues][i % kBlockValues]; }

  void push_back(T value) {
    if (size_ == blocks_.size() * kBlockValues)
      blocks_.push_back(std::make_unique_for_overwrite<T[]>(kBlockValues));
    (*this)[size_++] = value;
  }
  void erase(std::size_t index) {
    for (std::size_t i = index; i + 1 < size_; ++i) (*this)[i] = (*this)[i + 1];
    --size_;
    if (size_ == (blocks_.size() - 1) * kBlockValues) blocks_.pop_back();
  }
  void clear() {
    std::vector<std::unique_ptr<T[]>>().swap(blocks_);
    size_ = 0;
  }
  std::size_t MemoryBytes() const {
    return blocks_.size() * kBlockValues * sizeof(T) + blocks_.capacity() * sizeof(void*);
  }

 private:
  std::vector<std::unique_ptr<T[]>> blocks_;
  std::size_t size_ = 0;
};

// One flag a row, eight rows a byte.
class BitVector {
 public:
  std::size_t size() const { return size_; }
  bool operator[](std::size_t i) const { return (words_[i / 64] >> (i % 64)) & 1; }
  void Set(std::size_t i, bool value) {
    const std::uint64_t bit = std::uint64_t{1} << (i % 64);
    words_[i / 64] = value ? words_[i / 64] | bit : words_[i / 64] & ~bit;
  }
  void push_back(bool value) {
    if (size_ % 64 == 0) words_.push_back(0);
    Set(size_++, value);
  }
  void erase(std::size_t index) {
    for (std::size_t i = index; i + 1 < size_; ++i) Set(i, (*this)[i + 1]);
    --size_;
    if (size_ % 64 == 0) words_.erase(words_.size() - 1);
  }
  void clear() {
    words_.clear();
    size_ = 0;
  }
  std::size_t MemoryBytes() const { return words_.MemoryBytes(); }

 private:
  BlockVector<std::uint64_t> words_;
  std::size_t size_ = 0;
};

// Text bytes kept in blocks; a text never spans two blocks, so each one reads as one piece.
// A text longer than a block is kept on its own.
class TextPool {
 public:
  // Stores the bytes; returns where they are, for Text.
  std::uint32_t Add(std::string_view text);
  std::string_view Text(std::uint32_t where, std::uint32_t length) const {
    if (length == 0) return {};
    if (where & kLong) return long_[where & ~kLong];
    return {blocks_[where >> kBlockBits].get() + (where & (kBlockBytes - 1)), length};
  }
  void clear();
  std::size_t MemoryBytes() const;

 private:
  static constexpr unsigned kBlockBits = 14;
  static constexpr std::uint32_t kBlockBytes = std::uint32_t{1} << kBlockBits;
  static constexpr std::uint32_t kLong = std::uint32_t{1} << 31;

  std::vector<std::unique_ptr<char[]>> blocks_;
  std::uint32_t used_ = kBlockBytes;  // bytes used in the last block
  std::vector<std::string> long_;
};

}  // namespace mirolet::data
