#include "grid/grid_view.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace mirolet::grid {

void RowSelectionModel::setCurrentIndex(const QModelIndex& index,
                                        QItemSelectionModel::SelectionFlags command) {
  const QModelIndex current = currentIndex();
  const bool otherRow = index.isValid() && (!current.isValid() || index.row() != current.row());
  if (otherRow && BeforeRowChange && !BeforeRowChange(index)) return;
  QItemSelectionModel::setCurrentIndex(index, command);
}

GridTableView::GridTableView(QWidget* parent) : QTableView(parent) {
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setTabKeyNavigation(true);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
}

void GridTableView::keyboardSearch(const QString& /*search*/) {
  // Incremental search is off: typing does not jump to a matching row.
}

QWidget* GridTableView::OpenEditor() const {
  if (!EditorOpen()) return nullptr;
  return indexWidget(currentIndex());
}

void GridTableView::CloseOpenEditor(EditorText text) {
  QWidget* editor = OpenEditor();
  if (editor == nullptr) return;
  if (text == EditorText::Write) commitData(editor);
  closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void GridTableView::SelectAllRows() {
  if (model() == nullptr || model()->rowCount() == 0 || model()->columnCount() == 0) return;
  // Past the single-row selection mode on purpose: all rows, for copying; the current row
  // stays as it is.
  const QItemSelection all(model()->index(0, 0),
                           model()->index(model()->rowCount() - 1, model()->columnCount() - 1));
  selectionModel()->select(all, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void GridTableView::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    emit CopyRequested();
    event->accept();
    return;
  }
  if (event->matches(QKeySequence::SelectAll)) {
    SelectAllRows();
    event->accept();
    return;
  }
  const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
  if (event->key() == Qt::Key_Delete && modifiers == Qt::ControlModifier) {
    emit DeleteRequested();
    event->accept();
    return;
  }
  // Ctrl with +, = (the + key's own face), - or 0, on the main keys or the keypad.
  if ((modifiers & ~Qt::ShiftModifier) == Qt::ControlModifier) {
    const int key = event->key();
    const int direction = key == Qt::Key_Plus || key == Qt::Key_Equal ? 1
                          : key == Qt::Key_Minus                      ? -1
                          : key == Qt::Key_0                          ? 0
                                                                      : 2;
    if (direction != 2) {
      emit ZoomRequested(direction);
      event->accept();
      return;
    }
  }
  if (event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier) {
    // The context menu's other key, as on the desktop these tools come from.
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(), QPoint(), Qt::ShiftModifier);
    contextMenuEvent(&menu);
    return;
  }
  if (AtEdge(event)) {
    // Tab on the last cell, Shift+Tab on the first: on to the next control (a navigator's post
    // button), not round the rows again.
    event->ignore();
    return;
  }
  if (event->key() == Qt::Key_Insert) {
    // No new rows: nothing would give them their key.
    event->accept();
    return;
  }
  const bool readOnly = editTriggers() == QAbstractItemView::NoEditTriggers;
  if (readOnly && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
    emit ActivateRequested();
    event->accept();
    return;
  }
  // With nothing to cancel (a read-only view, no row in editing) Esc goes on to the window:
  // a dialog closes.
  if (event->key() == Qt::Key_Escape && !EditorOpen() && !readOnly && EditPending &&
      EditPending()) {
    emit CancelRequested();
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

bool GridTableView::AtEdge(const QKeyEvent* event) const {
  const bool forward = event->key() == Qt::Key_Tab && event->modifiers() == Qt::NoModifier;
  const bool back = event->key() == Qt::Key_Backtab;
  const QModelIndex current = currentIndex();
  if (!(forward || back) || !current.isValid()) return false;
  const QHeaderView* header = horizontalHeader();
  int edge = forward ? header->count() - 1 : 0;
  while (edge >= 0 && edge < header->count() && header->isSectionHidden(header->logicalIndex(edge)))
    edge += forward ? -1 : 1;
  const int lastRow = model()->rowCount() - 1;
  return header->visualIndex(current.column()) == edge && current.row() == (forward ? lastRow : 0);
}

void GridTableView::mouseDoubleClickEvent(QMouseEvent* event) {
  QTableView::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) emit LeftDoubleClicked();
}

void GridTableView::contextMenuEvent(QContextMenuEvent* event) {
  QPoint at = event->globalPos();
  if (event->reason() == QContextMenuEvent::Keyboard) {
    // From the keyboard the menu opens at the current row, not wherever the pointer is.
    const QRect cell = visualRect(currentIndex());
    const QPoint local = cell.isValid() && viewport()->rect().intersects(cell)
                             ? cell.center()
                             : QPoint(viewport()->width() / 4, viewport()->height() / 4);
    at = viewport()->mapToGlobal(local);
  }
  emit ContextMenuRequested(at);
  event->accept();
}

void GridTableView::wheelEvent(QWheelEvent* event) {
  if ((event->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
    const int delta = event->angleDelta().y();
    if (delta != 0) emit ZoomRequested(delta > 0 ? 1 : -1);
    event->accept();
    return;
  }
  QTableView::wheelEvent(event);
}

}  // namespace mirolet::grid
