/*
 * Packs rows into bytes inside large fixed blocks and unpacks them again by number. Encode and Row
 * are two halves of one format and have to change together, along with the order of the
 * alternatives in data::Value. The bytes are in the machine's own layout, good only within the
 * running program.
 */
#include "mkpractice/row_arena.h"

#include <cstring>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace mirolet::practice {

namespace {

template <class T>
void Put(std::string& out, const T& value) {
  // Copying raw bytes is defined only for trivially copyable types, so a std::string passed here
  // fails to compile.
  static_assert(std::is_trivially_copyable_v<T>);
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

template <class T>
T Take(const char*& in) {
  T value;
  // Values lie packed without padding, so `in` may be misaligned for T; memcpy reads it where a
  // cast pointer could not.
  std::memcpy(&value, in, sizeof value);
  in += sizeof value;
  return value;
}

// A row as bytes: the number of values, then each value's kind (its index in the variant)
// and its bytes; a text's length comes before it.
std::string Encode(const std::vector<data::Value>& row) {
  std::string out;
  // A row of the integer 7 and the text "Bath" takes 2 + (1 + 8) + (1 + 4 + 4) = 20 bytes. A null
  // takes its kind byte alone.
  Put(out, static_cast<std::uint16_t>(row.size()));
  for (const data::Value& value : row) {
    Put(out, static_cast<std::uint8_t>(value.index()));
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, std::string>) {
            Put(out, static_cast<std::uint32_t>(v.size()));
            out += v;
          } else if constexpr (std::is_same_v<T, data::Decimal>) {
            Put(out, v.units);
          } else if constexpr (std::is_same_v<T, data::Date>) {
            Put(out, v.days);
          } else if constexpr (!std::is_same_v<T, std::monostate>) {
            Put(out, v);
          }
        },
        value);
  }
  return out;
}

}  // namespace

std::uint64_t RowArena::Add(const std::vector<data::Value>& row) {
  const std::string bytes = Encode(row);
  if (bytes.size() > kBlockBytes) throw std::length_error("a row too long to keep");
  // used_ starts at kBlockBytes and even an empty row encodes to 2 bytes, so the first Add always
  // makes a block and size() - 1 below cannot wrap.
  if (used_ + bytes.size() > kBlockBytes) {
    blocks_.push_back(std::make_unique<char[]>(kBlockBytes));
    used_ = 0;
  }
  // Block and offset in one number: offset 100 in the third block is 2 * 1048576 + 100 = 2097252,
  // which Row splits by division and remainder.
  const std::uint64_t number = (blocks_.size() - 1) * kBlockBytes + used_;
  std::memcpy(blocks_.back().get() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
  return number;
}

std::vector<data::Value> RowArena::Row(std::uint64_t number) const {
  const char* in = blocks_.at(number / kBlockBytes).get() + number % kBlockBytes;
  std::vector<data::Value> row(Take<std::uint16_t>(in));
  for (data::Value& value : row) {
    // The cases are the variant's indexes as Encode wrote them; 0 leaves the value null, and text
    // falls to the default.
    switch (Take<std::uint8_t>(in)) {
      case 0:
        break;
      case 1:
        value = Take<std::int64_t>(in);
        break;
      case 2:
        value = Take<double>(in);
        break;
      case 3:
        value = data::Decimal{Take<std::int64_t>(in)};
        break;
      case 4:
        value = data::Date{Take<std::int32_t>(in)};
        break;
      case 5:
        value = Take<bool>(in);
        break;
      default: {
        const std::uint32_t length = Take<std::uint32_t>(in);
        value = std::string(in, length);
        in += length;
      }
    }
  }
  return row;
}

}  // namespace mirolet::practice
