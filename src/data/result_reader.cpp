/*
 * Turns a statement's output columns into field definitions and its fetched values into column
 * entries. ResultReader resolves names and checks types once, in its constructor, so AppendRow
 * only follows the stored bindings for each row. ReadInto overwrites an existing row instead and
 * looks the names up on each call. Both read the statement's output buffers, so a fetch or execute
 * must have filled them first.
 */
#include "data/result_reader.h"

#include "data/detail/result_column.h"
#include "data/detail/statement.h"
#include "data/error.h"
#include "data/names.h"
#include "data/query.h"
#include "data/row_set.h"

namespace mirolet::data {

namespace {

// The result column of that name, -1 when the statement has none.
int ColumnNamed(const Statement& statement, const std::string& name) {
  // When two result columns share a name, the first one wins.
  for (std::size_t c = 0; c < statement.OutputCount(); ++c)
    if (SameName(statement.OutputName(c), name)) return static_cast<int>(c);
  return -1;
}

}  // namespace

std::vector<FieldDef> FieldDefsOf(const Statement& statement) {
  std::vector<FieldDef> defs;
  for (std::size_t i = 0; i < statement.OutputCount(); ++i) {
    const XSQLVAR& var = statement.Output(i);
    FieldDef def{.name = statement.OutputName(i), .type = ResultType(var)};
    // The scale is negative for decimals: -2 gives size 2, the same figure CheckResultColumn
    // compares.
    if (def.type == FieldType::BCD) def.size = -var.sqlscale;
    if (def.type == FieldType::String) {
      const CharacterSet* set = FindCharacterSet(var.sqlsubtype & 0xFF);
      // Bytes become characters: 40 bytes at 4 per character give 10. A set not found keeps the
      // byte length.
      def.size = set != nullptr ? TextLength(var, *set) : var.sqllen;
    }
    defs.push_back(std::move(def));
  }
  return defs;
}

ResultReader::ResultReader(const Statement& statement, RowSet& rows, std::string prefix)
    : statement_(statement), rows_(rows), prefix_(std::move(prefix)) {
  for (std::size_t f = 0; f < rows_.FieldCount(); ++f) {
    const Field& field = rows_.FieldAt(f);
    // Starts as -1, which a calculated field keeps. The pointers hold only while the row set keeps
    // these fields.
    bindings_.push_back({&field, &rows_.ColumnOf(f), -1});
    if (field.Calculated()) continue;
    const int column = ColumnNamed(statement_, field.FieldName());
    if (column < 0) throw Error(prefix_ + "Field '" + field.FieldName() + "' not found");
    const XSQLVAR& var = statement_.Output(static_cast<std::size_t>(column));
    CheckResultColumn(field.Def(), var, prefix_);
    if (field.DataType() == FieldType::String) {
      const CharacterSet& set = TextSetOf(var, field.Def(), prefix_);
      rows_.DescribeText(f, set, TextLength(var, set), (var.sqltype & ~1) == SQL_TEXT);
    }
    bindings_.back().output = column;
  }
}

void ResultReader::AppendRow() {
  for (const Binding& binding : bindings_) {
    const Field& field = *binding.field;
    Column& column = *binding.column;
    if (binding.output < 0) {
      column.AppendNull();
      continue;
    }
    AppendResultValue(statement_.Output(static_cast<std::size_t>(binding.output)), field.Def(),
                      prefix_, column);
  }
  // A refused value throws before this, leaving the row uncounted.
  rows_.RowAdded();
}

void ReadInto(const Statement& statement, RowSet& rows, std::size_t row) {
  for (std::size_t f = 0; f < rows.FieldCount(); ++f) {
    const Field& field = rows.FieldAt(f);
    if (field.Calculated()) continue;
    const int column = ColumnNamed(statement, field.FieldName());
    if (column < 0) continue;
    // No CheckResultColumn ran for this statement; the value is converted to the field's type
    // here.
    rows.ColumnOf(f).Set(row, ReadResultValue(statement.Output(static_cast<std::size_t>(column)),
                                              field.Def(), field.DataSet().Name() + ": "));
  }
}

}  // namespace mirolet::data
