#pragma once
// One result column as a field takes it: the field type the column gives, the type checks of a
// field against it, and its value in the output buffer read for the field. Pure functions over
// the column's descriptor, so that any type, scale, length and bytes can be tried on them.
// Private to the data layer: it shows the API's descriptor.

#include "data/detail/client_api.h"

#include <string>

#include "data/column.h"
#include "data/field.h"

namespace mirolet::data {

// The field type of the column; Unknown for a type this layer does not read or a length
// that does not suit the type (nothing is then read from its buffer).
FieldType ResultType(const XSQLVAR& var);

// Throws Error, prefixed (the query's name, a colon and a blank), when a field of this
// definition cannot take the column: another type, or for BCD another number of decimals.
void CheckResultColumn(const FieldDef& def, const XSQLVAR& var, const std::string& prefix);

// The character set of a text column. Throws Error, prefixed, naming the field and the set when
// these tools cannot read that set: its text is refused rather than guessed at.
const CharacterSet& TextSetOf(const XSQLVAR& var, const FieldDef& def, const std::string& prefix);

// The characters a text column of that set holds (its length is in bytes).
int TextLength(const XSQLVAR& var, const CharacterSet& set);

// The column's current value converted to the field's type. Throws Error naming the field for a
// value that type cannot hold. Reads no more of the buffer than the column's length. A CHAR
// column's text comes without the blanks the server pads it with past its length in characters.
Value ReadResultValue(const XSQLVAR& var, const FieldDef& def, const std::string& prefix);

// Appends the column's current value to the field's column (the field passed the checks).
void AppendResultValue(const XSQLVAR& var, const FieldDef& def, const std::string& prefix,
                       Column& column);

}  // namespace mirolet::data
