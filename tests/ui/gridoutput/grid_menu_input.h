#pragma once
// Opening a grid's context menu as a person does (a right click through the window, the
// keyboard's menu key) and choosing its items with the mouse; sorting and filtering from the
// header with the mouse.

#include <QPoint>
#include <QString>
#include <QStringList>

class QMenu;
class QTableView;

namespace grid_test {
struct Summary;
}

namespace grid_output_test {

// The context menu that has opened, once it shows; null (and a test failure) when none does.
QMenu* WaitForMenu();
// A right click on a point of the view's rows, sent through the window as the X server sends
// it; the menu that opened, or null (and a test failure).
QMenu* RightClick(QTableView* view, const QPoint& inViewport);
// The menu key pressed on the X server's keyboard while the view has the focus.
QMenu* PressMenuKey(QTableView* view);
// The items as shown: text without "&" markers, a tab and the shortcut when there is one;
// "-" for a separator.
QStringList MenuItems(const QMenu* menu);
// Clicks the item with that text (without "&" markers).
void ClickItem(QMenu* menu, const QString& text);
// A click on a column's header (sorts by it; a second click reverses the order).
void ClickHeader(grid_test::Summary& s, const char* column);
// The column's filter list opened from its header button and the entry clicked.
void ChooseFilter(grid_test::Summary& s, const char* column, const QString& entry);
// The summary shown as a report of it is tested: the payments checker's caption, a practice,
// sorted by # Treatments largest first (two header clicks) and only the balanced companies.
void ShowBalancedMostTreatmentsFirst(grid_test::Summary& s);

}  // namespace grid_output_test
