#pragma once
// Cells drawn in the style sheet's content, even/odd row, selection and inactive-selection
// styles; check boxes centred; in-place editors: a date editor with a calendar for date
// columns, a line editor limited to the field's size for the others.

#include <QStyledItemDelegate>

#include "grid/grid_style.h"

class QAbstractItemView;

namespace mirolet::grid {

class QueryTableModel;
class GridProxy;

class GridDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  GridDelegate(QAbstractItemView* view, GridProxy* proxy, QueryTableModel* model);

  void SetStyleSheet(const GridStyleSheet& sheet);
  // The style of a row's cells (row as shown), with the selection on top when selected.
  GridStyle CellStyle(int shownRow, bool selected) const;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override;

 signals:
  // The user has changed what an editor shows: the row is being edited from now on.
  void EditorModified() const;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

 private:
  bool ViewHasFocus() const;
  int SourceColumn(const QModelIndex& index) const;
  QAbstractItemView* view_;
  GridProxy* proxy_;
  QueryTableModel* model_;
  GridStyleSheet sheet_;
};

}  // namespace mirolet::grid
