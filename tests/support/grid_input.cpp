/*
 * Finds cells by shown row and column name, and sends mouse and key events to the grid's viewport,
 * editors and navigator buttons. An editor may appear only after further events, so opening one
 * waits through ProcessUntil, while the typing helpers send keys straight to the widget they are
 * given. A test therefore opens an editor first and hands it to TypeText or TypeKeys.
 */
#include "support/grid_input.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include "grid/data_grid.h"
#include "grid/date_editor.h"

namespace mirolet::test {
namespace {

QModelIndex CellIndex(const grid::DataGrid& grid, int shownRow, const QString& column) {
  return grid.View()->model()->index(shownRow, grid.ColumnIndex(column));
}

template <class Editor>
Editor* OpenEditor(grid::DataGrid& grid, int shownRow, const QString& column) {
  QTableView* view = grid.View();
  const QModelIndex index = CellIndex(grid, shownRow, column);
  if (!index.isValid()) return nullptr;
  // Scrolled first, because visualRect gives viewport coordinates and a click on a cell outside
  // the view would miss it.
  view->scrollTo(index);
  const QPoint centre = view->visualRect(index).center();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre);
  Editor* editor = nullptr;
  ProcessUntil([&] {
    // The index is looked up again on each pass, since events handled meanwhile may change the
    // model and leave the earlier one stale.
    editor = qobject_cast<Editor*>(view->indexWidget(CellIndex(grid, shownRow, column)));
    return editor != nullptr && editor->isVisible();
  });
  return editor;
}

}  // namespace

bool ProcessUntil(const std::function<bool()>& condition) {
  // In milliseconds, so 20 seconds; a condition that already holds returns true without any events
  // being processed.
  QDeadlineTimer safety(20000);
  while (!condition()) {
    if (safety.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

void Settle() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

QLineEdit* OpenTextEditor(grid::DataGrid& grid, int shownRow, const QString& column) {
  return OpenEditor<QLineEdit>(grid, shownRow, column);
}

grid::DateEditor* OpenDateEditor(grid::DataGrid& grid, int shownRow, const QString& column) {
  return OpenEditor<grid::DateEditor>(grid, shownRow, column);
}

void TypeKeys(QWidget* editor, const QString& text) {
  for (const QChar c : text) {
    // The character travels as the event's text, so it needs no key code of its own.
    QTest::sendKeyEvent(QTest::Press, editor, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, editor, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

void TypeText(QLineEdit* editor, const QString& text) {
  editor->selectAll();
  // Typing nothing would leave the selected text in place.
  if (text.isEmpty()) {
    QTest::keyClick(editor, Qt::Key_Delete);
    return;
  }
  TypeKeys(editor, text);
}

bool PressNavigator(grid::DataGrid& grid, grid::NavigatorButton which) {
  QAbstractButton* button = grid.NavigatorButtonWidget(which);
  if (button == nullptr || !button->isEnabled()) return false;
  QTest::mouseClick(button, Qt::LeftButton);
  return true;
}

QString CellText(const grid::DataGrid& grid, int shownRow, const QString& column) {
  return CellIndex(grid, shownRow, column).data().toString();
}

}  // namespace mirolet::test
