/*
 * Sorts rows by their raw values and filters them by the text their cells display. Filters are
 * held per source column and a row must match all of them. The same test serves the view and the
 * list of values offered for a column.
 */
#include "grid/grid_proxy.h"

#include <algorithm>

#include "grid/query_model.h"
#include "grid/value_order.h"

namespace mirolet::grid {

GridProxy::GridProxy(QueryTableModel* source, QObject* parent)
    : QSortFilterProxyModel(parent), source_(source) {
  setSourceModel(source);
  setDynamicSortFilter(true);
}

// No value removes the column's filter, while an empty string is a filter of its own that keeps
// blank cells.
void GridProxy::SetColumnFilter(int column, std::optional<QString> shownValue) {
  const auto old = ColumnFilter(column);
  if (old == shownValue) return;
  if (shownValue)
    filters_[column] = *shownValue;
  else
    filters_.erase(column);
  // Comes after the change to filters_, which the row test reads, and before the signal, so
  // listeners find the new rows in place.
  invalidateFilter();
  emit FiltersChanged();
}

std::optional<QString> GridProxy::ColumnFilter(int column) const {
  const auto it = filters_.find(column);
  if (it == filters_.end()) return std::nullopt;
  return it->second;
}

void GridProxy::ClearFilters() {
  if (filters_.empty()) return;
  filters_.clear();
  invalidateFilter();
  emit FiltersChanged();
}

// Pass -1 to skip no column.
bool GridProxy::PassesFilters(int sourceRow, int skipColumn) const {
  for (const auto& [column, value] : filters_)
    if (column != skipColumn && source_->DisplayText(sourceRow, column) != value) return false;
  return true;
}

bool GridProxy::filterAcceptsRow(int sourceRow, const QModelIndex& /*sourceParent*/) const {
  return PassesFilters(sourceRow, -1);
}

bool GridProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  const int order = CompareValues(source_->RawValue(left.row(), left.column()),
                                  source_->RawValue(right.row(), right.column()),
                                  source_->TextSet(left.column()));
  // Equal values fall back on the source row, so two different rows never tie.
  return order != 0 ? order < 0 : left.row() < right.row();
}

QStringList GridProxy::DistinctValues(int column) const {
  std::vector<int> rows;
  for (int r = 0; r < source_->rowCount(); ++r)
    if (PassesFilters(r, column)) rows.push_back(r);
  const data::CharacterSet& set = source_->TextSet(column);
  // Orders by value rather than text, so 9 comes before 10.
  std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
    return CompareValues(source_->RawValue(a, column), source_->RawValue(b, column), set) < 0;
  });
  QStringList values;
  bool blank = false;
  for (int r : rows) {
    const QString text = source_->DisplayText(r, column);
    if (text.isEmpty())
      blank = true;
    else if (values.isEmpty() || values.back() != text)
      values.push_back(text);
  }
  values.removeDuplicates();  // equal texts of different values (rounded money)
  // Blanks are gathered into one entry at the front, wherever their values sorted.
  if (blank) values.prepend(QString());
  return values;
}

// Lists source row numbers in the order shown, after filter and sort; they hold only until the
// source rows change.
std::vector<int> GridProxy::SourceRowsShown() const {
  std::vector<int> rows;
  rows.reserve(static_cast<std::size_t>(rowCount()));
  for (int r = 0; r < rowCount(); ++r) rows.push_back(mapToSource(index(r, 0)).row());
  return rows;
}

}  // namespace mirolet::grid
