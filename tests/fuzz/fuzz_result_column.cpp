// A result column of any SQL type, scale, length and bytes, read into a field: the type checks
// refuse it with their message, or its value is read (or refused with a message naming the
// field) without reading past its buffer. The row's fast path and the refresh's path agree.

#include "data/detail/result_column.h"

#include <cmath>
#include <memory>

#include "data/error.h"
#include "fuzz_input.h"

using namespace mirolet::data;

namespace {

constexpr short kTypes[] = {SQL_TEXT,      SQL_VARYING, SQL_SHORT,   SQL_LONG,
                            SQL_FLOAT,     SQL_DOUBLE,  SQL_D_FLOAT, SQL_TIMESTAMP,
                            SQL_BLOB,      SQL_ARRAY,   SQL_QUAD,    SQL_TYPE_TIME,
                            SQL_TYPE_DATE, SQL_INT64,   SQL_BOOLEAN, SQL_NULL};
constexpr short kLengths[] = {0, 1, 2, 4, 8};
const std::string kPrefix = "IBQuery1: ";

// The bytes a value of the described column takes in the statement's buffer.
std::size_t BufferLength(const XSQLVAR& var) {
  const auto length = static_cast<std::size_t>(static_cast<unsigned short>(var.sqllen));
  return (var.sqltype & ~1) == SQL_VARYING ? length + 2 : length;
}

// Equal values, a NaN the same as a NaN.
bool Same(const Value& a, const Value& b) {
  const auto* x = std::get_if<double>(&a);
  const auto* y = std::get_if<double>(&b);
  if (x != nullptr && y != nullptr && std::isnan(*x) && std::isnan(*y)) return true;
  return a == b;
}

// Reads the column for a field of the definition as a query does: the checks, then the
// fetched row's value appended to the field's column and, as a refresh reads it, the value.
void ReadAs(const FieldDef& def, const XSQLVAR& var) {
  try {
    CheckResultColumn(def, var, kPrefix);
  } catch (const Error& e) {
    const std::string text = e.what();
    FUZZ_CHECK(text.rfind(kPrefix + "Type mismatch for field '", 0) == 0 ||
               text.rfind(kPrefix + "Size mismatch for field '", 0) == 0);
    return;
  }
  Column column(def.type);
  bool appended = false;
  try {
    AppendResultValue(var, def, kPrefix, column);
    appended = true;
    FUZZ_CHECK(column.Size() == 1);
  } catch (const Error&) {
    FUZZ_CHECK(column.Size() == 0);
  }
  try {
    const Value value = ReadResultValue(var, def, kPrefix);
    if (appended) FUZZ_CHECK(Same(column.Get(0), value));
  } catch (const Error&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  mirolet::fuzz::Input input(data, size);
  XSQLVAR var{};
  const auto typeByte = input.Take<std::uint8_t>();
  // Mostly the types the server sends, sometimes any number.
  var.sqltype = typeByte < 0xf0
                    ? static_cast<short>(kTypes[typeByte % std::size(kTypes)] | (typeByte >> 4 & 1))
                    : input.Take<short>();
  const auto lengthByte = input.Take<std::uint8_t>();
  var.sqllen = lengthByte < 0xc0   ? kLengths[lengthByte % std::size(kLengths)]
               : lengthByte < 0xf0 ? static_cast<short>(lengthByte & 0x3f)
                                   : input.Take<short>();
  const auto scaleByte = input.Take<std::uint8_t>();
  var.sqlscale = scaleByte < 0xf0 ? static_cast<short>(-(scaleByte % 8)) : input.Take<short>();
  short indicator = input.Take<std::uint8_t>() < 0x20 ? -1 : 0;
  var.sqlind = &indicator;

  // The value's bytes in a buffer of exactly the column's length.
  const std::size_t length = BufferLength(var);
  const std::string bytes = input.TakeBytes(length);
  auto buffer = std::make_unique<char[]>(length);
  std::memcpy(buffer.get(), bytes.data(), bytes.size());
  var.sqldata = buffer.get();

  // A field typed after the column, as a query's own definitions are.
  FieldDef own{.name = "F", .type = ResultType(var)};
  own.size = own.type == FieldType::BCD ? -var.sqlscale : 0;
  try {
    CheckResultColumn(own, var, kPrefix);
  } catch (const Error&) {
    FUZZ_CHECK(false);  // a column always suits the field made after it
  }
  ReadAs(own, var);

  // A field defined by a window, of any type and size.
  const auto fieldType = static_cast<FieldType>(input.Take<std::uint8_t>() % 12);
  ReadAs(FieldDef{.name = "TOTALPAY", .type = fieldType, .size = input.Take<std::int8_t>()}, var);
  return 0;
}
