#pragma once
// A field of a query: its definition, its values for every row, and the current row's value.

#include <cstdint>
#include <string>
#include <vector>

#include "data/character_set.h"
#include "data/column.h"
#include "data/conversion.h"
#include "data/field_type.h"
#include "data/value.h"

namespace mirolet::data {

class Query;

// Written with designated initialisers naming only what differs from the defaults:
// {.name = "Balance", .type = FieldType::Float, .calculated = true, .currency = true}. Every
// member has a default of its own, so that GCC does not warn of the ones left out.
struct FieldDef {
  std::string name{};  // the result column it binds to (or the calculated field's name)
  FieldType type = FieldType::String;
  int size = 0;                // characters shown for String (not a limit), decimals for BCD
  bool calculated = false;     // worked out on the client, never read from the server
  bool required = false;       // a post with it empty is refused
  std::string displayLabel{};  // empty: the field name
  bool currency = false;       // shown in the currency format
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

  // The character set of the text column the field was last bound to (NONE before), and the
  // characters that column holds (0 before: no limit known).
  const CharacterSet& TextSet() const { return *textSet_; }
  int TextLength() const { return textLength_; }
  // Whether that column is of fixed length (CHAR): the server pads its text with blanks.
  bool TextPadded() const { return textPadded_; }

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
  // The rows' keeper writes the column; the field reads it and writes its current row through
  // its query.
  friend class RowSet;
  Query& query_;
  FieldDef def_;
  int index_;
  Column column_;
  const CharacterSet* textSet_ = &NoCharacterSet();
  int textLength_ = 0;
  bool textPadded_ = false;
};

}  // namespace mirolet::data
