#pragma once
// The table view of a grid: whole rows, one current row, the grid's keys (Ctrl+C, Ctrl+A,
// Ctrl+Del, Esc while an edit is pending, the zoom keys Ctrl+Plus, Ctrl+Minus and Ctrl+0 with
// Ctrl+wheel; Insert does nothing; on a read-only view Enter activates the current row; Esc with
// nothing to cancel is left to the window; Tab leaves the rows after their last cell), the context
// menu's request (a right click, the menu key, Shift+F10), no incremental search, and a selection
// model that lets the grid refuse a move to another row (when the row being left cannot be posted).

#include <QItemSelectionModel>
#include <QTableView>

#include <functional>

namespace mirolet::grid {

class RowSelectionModel : public QItemSelectionModel {
  Q_OBJECT

 public:
  using QItemSelectionModel::QItemSelectionModel;

  // Asked before the current index moves to another row; false keeps the current row.
  std::function<bool(const QModelIndex& to)> BeforeRowChange;

  void setCurrentIndex(const QModelIndex& index,
                       QItemSelectionModel::SelectionFlags command) override;
};

class GridTableView : public QTableView {
  Q_OBJECT

 public:
  explicit GridTableView(QWidget* parent = nullptr);

  enum class EditorText { Write, Drop };
  // Closes an open in-place editor, first writing its text when asked to.
  void CloseOpenEditor(EditorText text);
  bool EditorOpen() const { return state() == QAbstractItemView::EditingState; }
  void SelectAllRows();

  void keyboardSearch(const QString& search) override;

  // Whether a row is being edited (Esc cancels it); without it Esc is left to the window.
  std::function<bool()> EditPending;

 signals:
  void CopyRequested();
  void DeleteRequested();
  void CancelRequested();
  void LeftDoubleClicked();
  void ActivateRequested();
  // A right click or the menu key: where the menu opens, in global coordinates.
  void ContextMenuRequested(const QPoint& globalPos);
  // +1 larger, -1 smaller, 0 back to the size laid out.
  void ZoomRequested(int direction);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  QWidget* OpenEditor() const;
  bool AtEdge(const QKeyEvent* event) const;
};

}  // namespace mirolet::grid
