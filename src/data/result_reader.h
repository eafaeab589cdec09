#pragma once
// How a statement's result columns meet a query's fields: field definitions taken from the
// columns, each field bound to the column of its name with the type checks, and the values of
// the fetched row read into the fields' columns.

#include <cstddef>
#include <string>
#include <vector>

#include "data/field.h"

namespace mirolet::data {

class RowSet;
class Statement;

// One field definition per result column, typed after it.
std::vector<FieldDef> FieldDefsOf(const Statement& statement);

class ResultReader {
 public:
  // Binds every data field to the result column of its name. Throws Error, prefixed with the
  // query's name, for a field without a column or a column of another type or scale.
  ResultReader(const Statement& statement, RowSet& rows, std::string prefix);

  // Appends the fetched row as a new row: a value in every field's column (null for a
  // calculated field). A whole number outside its field's range is refused, never wrapped.
  void AppendRow();

 private:
  // Where each field's value comes from and goes to, looked up once for every row.
  struct Binding {
    const Field* field;
    Column* column;
    int output;  // the result column; -1 for a calculated field
  };
  const Statement& statement_;
  RowSet& rows_;
  std::string prefix_;
  std::vector<Binding> bindings_;
};

// Writes the fetched row's values over row `row`: each data field from the column of its name,
// when the statement has one (the refresh statement need not give every field).
void ReadInto(const Statement& statement, RowSet& rows, std::size_t row);

}  // namespace mirolet::data
