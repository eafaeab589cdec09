/*
 * Applies row removal and memory totals across the fields' columns; each removal changes every
 * column and the count together, so one index means the same row in all fields.
 */
#include "data/row_set.h"

#include "data/names.h"

namespace mirolet::data {

Field* RowSet::Find(const std::string& name) const {
  for (const auto& f : fields_)
    if (SameName(f->FieldName(), name)) return f.get();
  return nullptr;
}

void RowSet::Erase(std::size_t row) {
  for (auto& f : fields_) f->column_.Erase(row);
  --count_;
}

void RowSet::Clear() {
  for (auto& f : fields_) f->column_.Clear();
  count_ = 0;
}

std::size_t RowSet::MemoryBytes() const {
  std::size_t total = 0;
  for (const auto& f : fields_) total += f->column_.MemoryBytes();
  return total;
}

}  // namespace mirolet::data
