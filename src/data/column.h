#pragma once
// The values of one field for every row, in typed arrays with null flags as bits.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/block_vector.h"
#include "data/field_type.h"
#include "data/value.h"

namespace mirolet::data {

// The values of one field for every row, in typed arrays: a row of a large summary costs
// little more than the bytes of its values.
class Column {
 public:
  explicit Column(FieldType type) : type_(type) {}
  std::size_t Size() const { return null_.size(); }
  void Clear();
  void Erase(std::size_t row);

  bool IsNull(std::size_t row) const { return null_[row]; }
  std::int32_t Int32(std::size_t row) const { return narrow_[row]; }
  std::int64_t Int64(std::size_t row) const { return wide_[row]; }
  double Double(std::size_t row) const;
  std::string_view Text(std::size_t row) const {
    return pool_.Text(textStart_[row], textLength_[row]);
  }

  void AppendNull();
  void AppendInt32(std::int32_t v);
  void AppendInt64(std::int64_t v);
  void AppendDouble(double v);
  void AppendText(const char* data, std::size_t length);
  // Appends or overwrites with a value already converted to the column's type.
  void Append(const Value& v);
  void Set(std::size_t row, const Value& v);
  Value Get(std::size_t row) const;

  std::size_t MemoryBytes() const;

 private:
  enum class Storage { Narrow, Wide, Text };
  Storage StorageKind() const;
  void StoreText(std::size_t row, const std::string& text);

  FieldType type_;
  BitVector null_;
  BlockVector<std::int32_t> narrow_;  // SmallInt, Integer, Date, Boolean
  BlockVector<std::int64_t> wide_;    // LargeInt, BCD units, Float bits
  BlockVector<std::uint32_t> textStart_;
  BlockVector<std::uint32_t> textLength_;
  TextPool pool_;
};

}  // namespace mirolet::data
