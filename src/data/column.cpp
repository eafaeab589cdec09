/*
 * Keeps one field's values in one of three layouts chosen by the field type: 32-bit numbers,
 * 64-bit numbers, or text as a start and length into a shared pool. The null bits cover every row,
 * and the arrays of the chosen layout grow and shrink with them, so one row number indexes them
 * alike. The typed appends write straight to their array and leave the match with the field type
 * to the caller; Append and Set take a Value and choose the layout themselves.
 */
#include "data/column.h"

#include <bit>

#include "data/conversion.h"

namespace mirolet::data {

Column::Storage Column::StorageKind() const {
  switch (type_) {
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::Date:
    case FieldType::Boolean:
      return Storage::Narrow;
    case FieldType::LargeInt:
    case FieldType::BCD:
    case FieldType::Float:
      return Storage::Wide;
    default:
      return Storage::Text;
  }
}

void Column::Clear() {
  // Gives the memory back: a closed summary should not keep its rows' space.
  null_.clear();
  narrow_.clear();
  wide_.clear();
  textStart_.clear();
  textLength_.clear();
  pool_.clear();
}

// Only the start and length of a text go; the pool is left alone, as the other rows' starts point
// into it.
void Column::Erase(std::size_t row) {
  null_.erase(row);
  switch (StorageKind()) {
    case Storage::Narrow:
      narrow_.erase(row);
      break;
    case Storage::Wide:
      wide_.erase(row);
      break;
    case Storage::Text:
      textStart_.erase(row);
      textLength_.erase(row);
      break;
  }
}

double Column::Double(std::size_t row) const {
  return std::bit_cast<double>(wide_[row]);
}

// A null row still takes a placeholder in its layout's arrays; without it the later rows would be
// read one place off.
void Column::AppendNull() {
  null_.push_back(true);
  switch (StorageKind()) {
    case Storage::Narrow:
      narrow_.push_back(0);
      break;
    case Storage::Wide:
      wide_.push_back(0);
      break;
    case Storage::Text:
      textStart_.push_back(0);
      textLength_.push_back(0);
      break;
  }
}

void Column::AppendInt32(std::int32_t v) {
  null_.push_back(false);
  narrow_.push_back(v);
}

void Column::AppendInt64(std::int64_t v) {
  null_.push_back(false);
  wide_.push_back(v);
}

void Column::AppendDouble(double v) {
  // Stores the bit pattern, not a converted number: 1.0 goes in as 0x3FF0000000000000, and Double
  // turns it back exactly.
  AppendInt64(std::bit_cast<std::int64_t>(v));
}

void Column::AppendText(const char* data, std::size_t length) {
  null_.push_back(false);
  textStart_.push_back(pool_.Add({data, length}));
  textLength_.push_back(static_cast<std::uint32_t>(length));
}

void Column::Append(const Value& v) {
  // Makes the row first, as a null, since Set writes only to a row that exists.
  AppendNull();
  Set(null_.size() - 1, v);
}

void Column::StoreText(std::size_t row, const std::string& text) {
  textStart_[row] = pool_.Add(text);
  textLength_[row] = static_cast<std::uint32_t>(text.size());
}

void Column::Set(std::size_t row, const Value& v) {
  null_.Set(row, data::IsNull(v));
  // The slot keeps its old content under a null; Get looks at the flag first and so does not
  // return it.
  if (data::IsNull(v)) return;
  switch (StorageKind()) {
    case Storage::Narrow:
      if (const auto* n = std::get_if<std::int64_t>(&v))
        narrow_[row] = static_cast<std::int32_t>(*n);
      else if (const auto* d = std::get_if<Date>(&v))
        narrow_[row] = d->days;
      else if (const auto* b = std::get_if<bool>(&v))
        narrow_[row] = *b ? 1 : 0;
      break;
    case Storage::Wide:
      if (const auto* n = std::get_if<std::int64_t>(&v))
        wide_[row] = *n;
      else if (const auto* dec = std::get_if<Decimal>(&v))
        wide_[row] = dec->units;
      else if (const auto* d = std::get_if<double>(&v))
        wide_[row] = std::bit_cast<std::int64_t>(*d);
      break;
    case Storage::Text:
      StoreText(row, ValueAsString(v));
      break;
  }
}

Value Column::Get(std::size_t row) const {
  if (null_[row]) return {};
  switch (type_) {
    case FieldType::SmallInt:
    case FieldType::Integer:
      return std::int64_t{narrow_[row]};
    case FieldType::Date:
      return Date{narrow_[row]};
    case FieldType::Boolean:
      return narrow_[row] != 0;
    case FieldType::LargeInt:
      return wide_[row];
    case FieldType::BCD:
      return Decimal{wide_[row]};
    case FieldType::Float:
      return Double(row);
    default:
      return std::string(Text(row));
  }
}

std::size_t Column::MemoryBytes() const {
  return null_.MemoryBytes() + narrow_.MemoryBytes() + wide_.MemoryBytes() +
         textStart_.MemoryBytes() + textLength_.MemoryBytes() + pool_.MemoryBytes();
}

}  // namespace mirolet::data
