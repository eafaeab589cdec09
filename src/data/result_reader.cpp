#include "data/result_reader.h"

#include <ibase.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "data/detail/statement.h"
#include "data/error.h"
#include "data/names.h"
#include "data/query.h"
#include "data/row_set.h"

namespace mirolet::data {

namespace {

FieldType ResultType(const XSQLVAR& var) {
  switch (var.sqltype & ~1) {
    case SQL_TEXT:
    case SQL_VARYING:
      return FieldType::String;
    case SQL_SHORT:
      return var.sqlscale < 0 ? FieldType::BCD : FieldType::SmallInt;
    case SQL_LONG:
      return var.sqlscale < 0 ? FieldType::BCD : FieldType::Integer;
    case SQL_INT64:
      return var.sqlscale < 0 ? FieldType::BCD : FieldType::LargeInt;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
      return FieldType::Float;
    case SQL_TYPE_DATE:
      return FieldType::Date;
    case SQL_TYPE_TIME:
      return FieldType::Time;
    case SQL_TIMESTAMP:
      return FieldType::DateTime;
    case SQL_BOOLEAN:
      return FieldType::Boolean;
    case SQL_BLOB:
      return FieldType::Blob;
    default:
      return FieldType::Unknown;
  }
}

bool Compatible(FieldType field, FieldType result) {
  const bool wholeNumber = result == FieldType::SmallInt || result == FieldType::Integer ||
                           result == FieldType::LargeInt;
  switch (field) {
    // The server gives counts as 64-bit integers; the value is checked row by row instead.
    case FieldType::Integer:
    case FieldType::LargeInt:
      return wholeNumber;
    default:
      return field == result;
  }
}

std::int64_t ScaledInteger(const XSQLVAR& var) {
  switch (var.sqltype & ~1) {
    case SQL_SHORT: {
      std::int16_t v;
      std::memcpy(&v, var.sqldata, 2);
      return v;
    }
    case SQL_LONG: {
      std::int32_t v;
      std::memcpy(&v, var.sqldata, 4);
      return v;
    }
    default: {
      std::int64_t v;
      std::memcpy(&v, var.sqldata, 8);
      return v;
    }
  }
}

std::string TimeText(ISC_TIME t) {
  char text[24];
  const unsigned fraction = t % 10000;
  t /= 10000;
  std::snprintf(text, sizeof text, "%02u:%02u:%02u.%04u", t / 3600, (t / 60) % 60, t % 60,
                fraction);
  return text;
}

bool IsNullVar(const XSQLVAR& var) {
  return (var.sqltype & 1) && *var.sqlind < 0;
}

// One output value as the data layer's value, typed for the field that takes it.
Value ReadVar(const XSQLVAR& var, const Field& field) {
  if (IsNullVar(var)) return {};
  switch (var.sqltype & ~1) {
    case SQL_TEXT:
      return std::string(var.sqldata, static_cast<std::size_t>(var.sqllen));
    case SQL_VARYING: {
      std::uint16_t length;
      std::memcpy(&length, var.sqldata, 2);
      return std::string(var.sqldata + 2, length);
    }
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
      if (field.DataType() == FieldType::BCD) {
        // A value the four-decimal form cannot hold is refused, never wrapped.
        if (auto decimal = Decimal::FromScaled(ScaledInteger(var), var.sqlscale)) return *decimal;
        throw Error(field.DataSet().Name() + ": Value of field '" + field.DisplayName() +
                    "' is out of range");
      }
      return ScaledInteger(var);
    case SQL_FLOAT: {
      float f;
      std::memcpy(&f, var.sqldata, 4);
      return static_cast<double>(f);
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
      double d;
      std::memcpy(&d, var.sqldata, 8);
      return d;
    }
    case SQL_TYPE_DATE: {
      ISC_DATE d;
      std::memcpy(&d, var.sqldata, 4);
      return Date{d};
    }
    case SQL_TYPE_TIME: {
      ISC_TIME t;
      std::memcpy(&t, var.sqldata, 4);
      return TimeText(t);
    }
    case SQL_TIMESTAMP: {
      ISC_TIMESTAMP ts;
      std::memcpy(&ts, var.sqldata, sizeof ts);
      Value date = Date{ts.timestamp_date};
      return ValueAsString(date) + " " + TimeText(ts.timestamp_time);
    }
    case SQL_BOOLEAN:
      return *var.sqldata != 0;
    case SQL_BLOB:
      return std::string("(BLOB)");
    default:
      return {};
  }
}

// The result column of that name, -1 when the statement has none.
int ColumnNamed(const Statement& statement, const std::string& name) {
  for (std::size_t c = 0; c < statement.OutputCount(); ++c)
    if (SameName(statement.OutputName(c), name)) return static_cast<int>(c);
  return -1;
}

}  // namespace

std::vector<FieldDef> FieldDefsOf(const Statement& statement) {
  std::vector<FieldDef> defs;
  for (std::size_t i = 0; i < statement.OutputCount(); ++i) {
    const XSQLVAR& var = statement.Output(i);
    FieldDef def;
    def.name = statement.OutputName(i);
    def.type = ResultType(var);
    def.size = def.type == FieldType::BCD      ? -var.sqlscale
               : def.type == FieldType::String ? var.sqllen
                                               : 0;
    defs.push_back(std::move(def));
  }
  return defs;
}

ResultReader::ResultReader(const Statement& statement, RowSet& rows, std::string prefix)
    : statement_(statement), rows_(rows), prefix_(std::move(prefix)) {
  for (std::size_t f = 0; f < rows_.FieldCount(); ++f) {
    const Field& field = rows_.FieldAt(f);
    bindings_.push_back({&field, &rows_.ColumnOf(f), -1});
    if (field.Calculated()) continue;
    const int column = ColumnNamed(statement_, field.FieldName());
    if (column < 0) throw Error(prefix_ + "Field '" + field.FieldName() + "' not found");
    const XSQLVAR& var = statement_.Output(static_cast<std::size_t>(column));
    const FieldType actual = ResultType(var);
    if (!Compatible(field.DataType(), actual))
      throw Error(prefix_ + "Type mismatch for field '" + field.DisplayName() + "', expecting: " +
                  FieldTypeName(field.DataType()) + " actual: " + FieldTypeName(actual));
    if (field.DataType() == FieldType::BCD && field.Size() != -var.sqlscale)
      throw Error(prefix_ + "Size mismatch for field '" + field.DisplayName() + "', expecting: " +
                  std::to_string(field.Size()) + " actual: " + std::to_string(-var.sqlscale));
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
    const XSQLVAR& var = statement_.Output(static_cast<std::size_t>(binding.output));
    if (IsNullVar(var)) {
      column.AppendNull();
      continue;
    }
    // The common types go straight into their arrays; the rest through a value.
    switch (field.DataType()) {
      case FieldType::Integer:
      case FieldType::SmallInt: {
        const std::int64_t v = ScaledInteger(var);
        const std::int64_t low = field.DataType() == FieldType::Integer ? INT32_MIN : -32768;
        const std::int64_t high = field.DataType() == FieldType::Integer ? INT32_MAX : 32767;
        if (v < low || v > high)
          throw Error(prefix_ + std::to_string(v) + " is not a valid value for field '" +
                      field.DisplayName() + "'. The allowed range is " + std::to_string(low) +
                      " to " + std::to_string(high));
        column.AppendInt32(static_cast<std::int32_t>(v));
        break;
      }
      case FieldType::Float:
        if ((var.sqltype & ~1) == SQL_DOUBLE) {
          double d;
          std::memcpy(&d, var.sqldata, 8);
          column.AppendDouble(d);
        } else {
          column.Append(ReadVar(var, field));
        }
        break;
      case FieldType::Date:
        if ((var.sqltype & ~1) == SQL_TYPE_DATE) {
          ISC_DATE days;  // the server's day number is the field's
          std::memcpy(&days, var.sqldata, 4);
          column.AppendInt32(days);
        } else {
          column.Append(field.Convert(ReadVar(var, field)));
        }
        break;
      case FieldType::String:
        if ((var.sqltype & ~1) == SQL_VARYING) {
          std::uint16_t length;
          std::memcpy(&length, var.sqldata, 2);
          column.AppendText(var.sqldata + 2, length);
        } else {
          column.Append(ReadVar(var, field));
        }
        break;
      default:
        column.Append(field.Convert(ReadVar(var, field)));
        break;
    }
  }
  rows_.RowAdded();
}

void ReadInto(const Statement& statement, RowSet& rows, std::size_t row) {
  for (std::size_t f = 0; f < rows.FieldCount(); ++f) {
    const Field& field = rows.FieldAt(f);
    if (field.Calculated()) continue;
    const int column = ColumnNamed(statement, field.FieldName());
    if (column < 0) continue;
    rows.ColumnOf(f).Set(
        row, field.Convert(ReadVar(statement.Output(static_cast<std::size_t>(column)), field)));
  }
}

}  // namespace mirolet::data
