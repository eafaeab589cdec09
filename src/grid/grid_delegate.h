#pragma once
// Cells drawn in the style sheet's content, even/odd row, selection and inactive-selection
// styles; check boxes centred; in-place editors: a date typed whole (with a calendar) for date
// columns, a line editor for the others.

#include <QHash>
#include <QList>
#include <QStyledItemDelegate>

#include "grid/cell_text_painter.h"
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
  enum class RowLook { Plain, Selected };
  // The style of a row's cells (row as shown), with the selection on top when selected.
  GridStyle CellStyle(int shownRow, RowLook look) const;

  // Whether the cells of this index's column are check boxes.
  bool CheckColumn(const QModelIndex& index) const;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  // The cells drawn before whose text or check box would now be drawn otherwise (indexes of
  // the view's model), so that rows read anew redraw only what changed.
  QList<QModelIndex> ShownCellsChanged() const;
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
  // A plain text cell (no icon, no check box, one line): its text drawn through the kept
  // layouts. False when the cell needs the style's full drawing.
  bool PaintTextCell(QPainter* painter, const QStyleOptionViewItem& option,
                     const QStyle* style) const;
  int SourceColumn(const QModelIndex& index) const;
  QAbstractItemView* view_;
  GridProxy* proxy_;
  QueryTableModel* model_;
  GridStyleSheet sheet_;
  mutable CellTextPainter text_;
  // What each cell showed when last drawn, by the view's row and column.
  struct Shown {
    QString text;
    int check = -1;  // a check box's state; -1 for a text cell
    friend bool operator==(const Shown&, const Shown&) = default;
  };
  Shown ShownBy(const QModelIndex& index, const QLocale& locale) const;
  mutable QHash<quint64, Shown> shown_;
};

}  // namespace mirolet::grid
