#pragma once
// The fields of a query and the rows it read, kept column by column in the fields.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "data/field.h"

namespace mirolet::data {

class RowSet {
 public:
  std::size_t FieldCount() const { return fields_.size(); }
  Field& FieldAt(std::size_t index) const { return *fields_.at(index); }
  // The field of that name (without regard to case), or null.
  Field* Find(const std::string& name) const;
  void AddField(std::unique_ptr<Field> field) { fields_.push_back(std::move(field)); }
  void ClearFields() { fields_.clear(); }

  std::size_t Count() const { return count_; }
  // Where the values of a field are written: a new row gets one value in every column, then
  // RowAdded counts it.
  Column& ColumnOf(std::size_t field) { return fields_[field]->column_; }
  void RowAdded() { ++count_; }
  // The character set and length in characters of the text column a field is bound to, and
  // whether the server pads it (CHAR).
  void DescribeText(std::size_t field, const CharacterSet& set, int length, bool padded) {
    fields_[field]->textSet_ = &set;
    fields_[field]->textLength_ = length;
    fields_[field]->textPadded_ = padded;
  }
  void Erase(std::size_t row);
  // Drops every row; the columns give their memory back.
  void Clear();

  std::size_t MemoryBytes() const;

 private:
  std::vector<std::unique_ptr<Field>> fields_;
  std::size_t count_ = 0;
};

}  // namespace mirolet::data
