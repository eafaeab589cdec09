#pragma once
// The types a field can have, and their names as the type-check messages give them.

namespace mirolet::data {

enum class FieldType {
  Unknown,
  String,
  SmallInt,
  Integer,
  LargeInt,
  Float,
  BCD,
  Date,
  Time,
  DateTime,
  Boolean,
  Blob,
};

// The type's name as the type-check messages give it ("String", "Integer", "BCD", ...).
const char* FieldTypeName(FieldType type);

}  // namespace mirolet::data
