#pragma once
// Sorting on raw values and the header filters: each column may keep one value (as shown) that
// its rows must show. The rows that pass are the rows the view, the footer and the copy see.

#include <QSortFilterProxyModel>
#include <QStringList>

#include <map>
#include <optional>

namespace mirolet::grid {

class QueryTableModel;

class GridProxy : public QSortFilterProxyModel {
  Q_OBJECT

 public:
  explicit GridProxy(QueryTableModel* source, QObject* parent = nullptr);

  // No value: every row passes this column.
  void SetColumnFilter(int column, std::optional<QString> shownValue);
  std::optional<QString> ColumnFilter(int column) const;
  void ClearFilters();
  bool HasFilter() const { return !filters_.empty(); }
  const std::map<int, QString>& Filters() const { return filters_; }
  // The column's distinct values as shown, in sort order, over the rows that the other
  // columns' filters let through; an empty value is "" and comes first.
  QStringList DistinctValues(int column) const;

  // Source rows in the order shown.
  std::vector<int> SourceRowsShown() const;

 signals:
  void FiltersChanged();

 protected:
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

 private:
  bool PassesFilters(int sourceRow, int skipColumn) const;
  QueryTableModel* source_;
  std::map<int, QString> filters_;
};

}  // namespace mirolet::grid
