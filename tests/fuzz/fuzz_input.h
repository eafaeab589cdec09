#pragma once
// What every fuzz target shares: the input taken apart piece by piece, and a check that stops
// the run (libFuzzer keeps the input as a crash) with the reason.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace mirolet::fuzz {

[[noreturn]] inline void Fail(const char* file, int line, const char* what) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
  std::abort();
}

#define FUZZ_CHECK(condition) \
  ((condition) ? void() : ::mirolet::fuzz::Fail(__FILE__, __LINE__, #condition))

// Takes the input from the front: numbers of fixed width (zero once it runs out), then text.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  template <class T>
  T Take() {
    T value{};
    const std::size_t n = sizeof(T) < size_ ? sizeof(T) : size_;
    if (n > 0) std::memcpy(&value, data_, n);
    data_ += n;
    size_ -= n;
    return value;
  }
  // Up to `limit` bytes.
  std::string TakeBytes(std::size_t limit) {
    const std::size_t n = limit < size_ ? limit : size_;
    std::string bytes(reinterpret_cast<const char*>(data_), n);
    data_ += n;
    size_ -= n;
    return bytes;
  }
  // A length-prefixed piece: one byte of length, then that many bytes.
  std::string TakePiece() { return TakeBytes(Take<std::uint8_t>()); }
  std::string Rest() { return TakeBytes(size_); }
  std::size_t Left() const { return size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

}  // namespace mirolet::fuzz
