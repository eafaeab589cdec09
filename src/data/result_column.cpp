#include "data/detail/result_column.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "data/error.h"

namespace mirolet::data {

namespace {

const std::string& Label(const FieldDef& def) {
  return def.displayLabel.empty() ? def.name : def.displayLabel;
}

// Bytes a value of a fixed-size type takes; 0 for text, whose length is the column's.
int FixedLength(int sqlType) {
  switch (sqlType) {
    case SQL_BOOLEAN:
      return 1;
    case SQL_SHORT:
      return 2;
    case SQL_LONG:
    case SQL_FLOAT:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
      return 4;
    case SQL_INT64:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
    case SQL_TIMESTAMP:
    case SQL_BLOB:
      return 8;
    default:
      return 0;
  }
}

// The type the server gives a column of that type and length: text of any length that fits
// the buffer, every other type exactly its own size.
bool LengthSuits(const XSQLVAR& var) {
  const int type = var.sqltype & ~1;
  if (type == SQL_TEXT || type == SQL_VARYING) return var.sqllen >= 0;
  return var.sqllen == FixedLength(type);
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

// The bytes of a varying text: its length as the buffer gives it, never more than the column
// holds.
std::size_t VaryingLength(const XSQLVAR& var) {
  std::uint16_t length;
  std::memcpy(&length, var.sqldata, 2);
  return std::min<std::size_t>(length, static_cast<std::size_t>(var.sqllen));
}

// The bytes of a fixed-length text. The server pads it with blanks to the column's length in
// bytes, which in a multi-byte set is that of its characters at their widest: the blanks past
// the column's length in characters are padding (a single-byte set's padding ends there). Only
// blanks go, so a UNICODE_FSS value, whose length the server checks in bytes, keeps letters past
// that point. In both multi-byte sets read here the blank is the single byte 0x20.
std::size_t FixedTextLength(const XSQLVAR& var) {
  const auto length = static_cast<std::size_t>(var.sqllen);
  const CharacterSet* set = FindCharacterSet(var.sqlsubtype & 0xFF);
  if (set == nullptr || set->bytesPerCharacter == 1) return length;
  const std::size_t characters = length / static_cast<std::size_t>(set->bytesPerCharacter);
  // Where that many characters end: at the first byte of the one after them.
  std::size_t end = 0;
  for (std::size_t seen = 0; end < length; ++end) {
    const bool first = (static_cast<unsigned char>(var.sqldata[end]) & 0xC0) != 0x80;
    if (first && seen++ == characters) break;
  }
  std::size_t kept = length;
  while (kept > end && var.sqldata[kept - 1] == ' ') --kept;
  return kept;
}

// One output value as the data layer's value, typed for a field of type `type`.
Value ReadVar(const XSQLVAR& var, const FieldDef& def, const std::string& prefix) {
  if (IsNullVar(var) || !LengthSuits(var)) return {};
  switch (var.sqltype & ~1) {
    case SQL_TEXT:
      return std::string(var.sqldata, FixedTextLength(var));
    case SQL_VARYING:
      return std::string(var.sqldata + 2, VaryingLength(var));
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
      if (def.type == FieldType::BCD) {
        // A value the four-decimal form cannot hold is refused, never wrapped.
        if (auto decimal = Decimal::FromScaled(ScaledInteger(var), var.sqlscale)) return *decimal;
        throw Error(prefix + "Value of field '" + Label(def) + "' is out of range");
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

}  // namespace

FieldType ResultType(const XSQLVAR& var) {
  if (!LengthSuits(var)) return FieldType::Unknown;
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

void CheckResultColumn(const FieldDef& def, const XSQLVAR& var, const std::string& prefix) {
  const FieldType actual = ResultType(var);
  if (!Compatible(def.type, actual))
    throw Error(prefix + "Type mismatch for field '" + Label(def) +
                "', expecting: " + FieldTypeName(def.type) + " actual: " + FieldTypeName(actual));
  if (def.type == FieldType::BCD && def.size != -var.sqlscale)
    throw Error(prefix + "Size mismatch for field '" + Label(def) + "', expecting: " +
                std::to_string(def.size) + " actual: " + std::to_string(-var.sqlscale));
}

const CharacterSet& TextSetOf(const XSQLVAR& var, const FieldDef& def, const std::string& prefix) {
  // The sub-type of a text column is its set's number, its collation in the byte above.
  const int id = var.sqlsubtype & 0xFF;
  if (const CharacterSet* set = FindCharacterSet(id)) return *set;
  throw Error(prefix + "Field '" + Label(def) + "' is stored in character set " +
              CharacterSetName(id) + ", which this program cannot read");
}

int TextLength(const XSQLVAR& var, const CharacterSet& set) {
  return var.sqllen / set.bytesPerCharacter;
}

Value ReadResultValue(const XSQLVAR& var, const FieldDef& def, const std::string& prefix) {
  return ConvertValue(ReadVar(var, def, prefix), def.type, Label(def));
}

void AppendResultValue(const XSQLVAR& var, const FieldDef& def, const std::string& prefix,
                       Column& column) {
  if (IsNullVar(var) || !LengthSuits(var)) {
    column.AppendNull();
    return;
  }
  // The common types go straight into their arrays; the rest through a value.
  switch (def.type) {
    case FieldType::Integer:
    case FieldType::SmallInt: {
      const std::int64_t v = ScaledInteger(var);
      const std::int64_t low = def.type == FieldType::Integer ? INT32_MIN : -32768;
      const std::int64_t high = def.type == FieldType::Integer ? INT32_MAX : 32767;
      if (v < low || v > high)
        throw Error(prefix + std::to_string(v) + " is not a valid value for field '" + Label(def) +
                    "'. The allowed range is " + std::to_string(low) + " to " +
                    std::to_string(high));
      column.AppendInt32(static_cast<std::int32_t>(v));
      break;
    }
    case FieldType::Float:
      if ((var.sqltype & ~1) == SQL_DOUBLE) {
        double d;
        std::memcpy(&d, var.sqldata, 8);
        column.AppendDouble(d);
      } else {
        column.Append(ReadVar(var, def, prefix));
      }
      break;
    case FieldType::Date:
      if ((var.sqltype & ~1) == SQL_TYPE_DATE) {
        ISC_DATE days;  // the server's day number is the field's
        std::memcpy(&days, var.sqldata, 4);
        column.AppendInt32(days);
      } else {
        column.Append(ConvertValue(ReadVar(var, def, prefix), def.type, Label(def)));
      }
      break;
    case FieldType::String:
      if ((var.sqltype & ~1) == SQL_VARYING)
        column.AppendText(var.sqldata + 2, VaryingLength(var));
      else if ((var.sqltype & ~1) == SQL_TEXT)
        column.AppendText(var.sqldata, FixedTextLength(var));
      else
        column.Append(ReadVar(var, def, prefix));
      break;
    default:
      column.Append(ConvertValue(ReadVar(var, def, prefix), def.type, Label(def)));
      break;
  }
}

}  // namespace mirolet::data
