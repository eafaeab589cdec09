#include "grid/grid_view.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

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

void GridTableView::CommitOpenEditor() {
  if (QWidget* editor = OpenEditor()) commitData(editor);
}

void GridTableView::CloseOpenEditor(bool commit) {
  QWidget* editor = OpenEditor();
  if (editor == nullptr) return;
  if (commit) commitData(editor);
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
  // A read-only view has nothing to cancel: Esc goes on to the window (a dialog closes).
  if (event->key() == Qt::Key_Escape && !EditorOpen() && !readOnly) {
    emit CancelRequested();
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

void GridTableView::mouseDoubleClickEvent(QMouseEvent* event) {
  QTableView::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) emit LeftDoubleClicked();
}

}  // namespace mirolet::grid
