#pragma once
// Drives a data grid's in-place editors and navigator bar as a user does, for window tests
// of the programs' editable grids.

#include <QString>

#include <functional>

#include "grid/navigator_bar.h"

class QLineEdit;
class QWidget;

namespace mirolet::grid {
class DataGrid;
class DateEditor;
}  // namespace mirolet::grid

namespace mirolet::test {

// Runs the event loop until the condition holds; false after a safety limit (a hang guard).
bool ProcessUntil(const std::function<bool()>& condition);
// Lets queued work run (errors reported once a mouse or key action has ended).
void Settle();

// Clicks and double-clicks the cell and returns the text editor that opened on it, or null.
QLineEdit* OpenTextEditor(grid::DataGrid& grid, int shownRow, const QString& column);
grid::DateEditor* OpenDateEditor(grid::DataGrid& grid, int shownRow, const QString& column);

// Replaces the editor's text by typing `text` character by character, as key presses.
void TypeText(QLineEdit* editor, const QString& text);
// Types `text` character by character where the editor's cursor is, as key presses.
void TypeKeys(QWidget* editor, const QString& text);

// Clicks a navigator button; false (nothing clicked) when it is disabled.
bool PressNavigator(grid::DataGrid& grid, grid::NavigatorButton which);

// The text a cell shows.
QString CellText(const grid::DataGrid& grid, int shownRow, const QString& column);

}  // namespace mirolet::test
