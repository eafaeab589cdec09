#pragma once
// Values converted between the field types and read as numbers or text, with the messages
// that name the field a value does not suit.

#include <string>

#include "data/field_type.h"
#include "data/value.h"

namespace mirolet::data {

// Converts v to a value of the type, or throws Error naming the field.
Value ConvertValue(const Value& v, FieldType type, const std::string& fieldName);

// Reads any value as a number or text the way the field accessors do.
double ValueAsDouble(const Value& v);
std::string ValueAsString(const Value& v);

}  // namespace mirolet::data
