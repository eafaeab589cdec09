/*
 * Maps each field type to a string literal, so the returned pointer stays valid for good and is
 * never freed.
 */
#include "data/field_type.h"

namespace mirolet::data {

const char* FieldTypeName(FieldType type) {
  switch (type) {
    case FieldType::Unknown:
      return "Unknown";
    case FieldType::String:
      return "String";
    case FieldType::SmallInt:
      return "SmallInt";
    case FieldType::Integer:
      return "Integer";
    case FieldType::LargeInt:
      return "LargeInt";
    case FieldType::Float:
      return "Float";
    case FieldType::BCD:
      return "BCD";
    case FieldType::Date:
      return "Date";
    case FieldType::Time:
      return "Time";
    case FieldType::DateTime:
      return "DateTime";
    case FieldType::Boolean:
      return "Boolean";
    case FieldType::Blob:
      return "Blob";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "Unknown";
}

}  // namespace mirolet::data
