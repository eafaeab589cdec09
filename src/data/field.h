#pragma once
// Fields of a query: fixed definitions with their type checks, values kept per column.

#include <cstdint>
#include <string>
#include <vector>

#include "block_vector.h"
#include "value.h"

namespace mirolet::data {

class Query;

enum class FieldType {
  Unknown,
  String,
  SmallInt,
  Integer,
  LargeInt,
  Float,
  BCD,
  Date,
  Time,
  DateTime,
  Boolean,
  Blob,
};

// The type's name as the type-check messages give it ("String", "Integer", "BCD", ...).
const char* FieldTypeName(FieldType type);

struct FieldDef {
  FieldDef() = default;
  FieldDef(std::string name_, FieldType type_ = FieldType::String, int size_ = 0,
           bool calculated_ = false, bool required_ = false, std::string displayLabel_ = {},
           bool currency_ = false)
      : name(std::move(name_)),
        type(type_),
        size(size_),
        calculated(calculated_),
        required(required_),
        displayLabel(std::move(displayLabel_)),
        currency(currency_) {}

  std::string name;  // the result column it binds to (or the calculated field's name)
  FieldType type = FieldType::String;
  int size = 0;              // characters for String, decimals for BCD
  bool calculated = false;   // worked out on the client, never read from the server
  bool required = false;     // a post with it empty is refused
  std::string displayLabel;  // empty: the field name
  bool currency = false;     // shown in the currency format
};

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

class Field {
 public:
  Field(Query& query, FieldDef def, int index);

  const std::string& FieldName() const { return def_.name; }
  const std::string& DisplayName() const {
    return def_.displayLabel.empty() ? def_.name : def_.displayLabel;
  }
  const FieldDef& Def() const { return def_; }
  FieldType DataType() const { return def_.type; }
  int Size() const { return def_.size; }
  bool Calculated() const { return def_.calculated; }
  bool Required() const { return def_.required; }
  bool Currency() const { return def_.currency; }
  int Index() const { return index_; }
  Query& DataSet() const { return query_; }

  // The current row's value (the edited value while the row is being edited). A closed or
  // empty query yields no value, which reads as 0, empty text or false.
  Value AsValue() const;
  bool IsNull() const { return data::IsNull(AsValue()); }
  std::int32_t AsInteger() const;
  std::int64_t AsLargeInt() const;
  double AsFloat() const;
  Decimal AsDecimal() const;
  Date AsDate() const;
  bool AsBoolean() const;
  // Text as stored (bytes); numbers and dates in a plain form.
  std::string AsString() const;

  // The value the current row had when it was read (the OLD_ value of the update statements).
  Value OldValue() const;

  // Sets the current row's value: calculated fields while their values are worked out, data
  // fields while the row is being edited. The value is converted to the field's type.
  void SetValue(const Value& v);
  void Clear() { SetValue(Value{}); }

  // A value of any row as read (not the edit buffer), for views over the whole result.
  Value ValueAt(std::size_t row) const { return column_.Get(row); }
  bool IsNullAt(std::size_t row) const { return column_.IsNull(row); }
  const Column& Values() const { return column_; }

  // Converts v to this field's type, or throws Error naming the field.
  Value Convert(const Value& v) const;

 private:
  friend class Query;
  Query& query_;
  FieldDef def_;
  int index_;
  Column column_;
};

// Converts v to a value of the type, or throws Error naming the field.
Value ConvertValue(const Value& v, FieldType type, const std::string& fieldName);

// Reads any value as a number or text the way the field accessors do.
double ValueAsDouble(const Value& v);
std::string ValueAsString(const Value& v);

}  // namespace mirolet::data
