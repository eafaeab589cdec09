#pragma once
// A grid's chart driven as a person drives it: a cell of the column clicked, the context
// menu's "Chart..." clicked or its keys pressed; and the chart read back as a screen reader
// reads it (the chart's object and one object a bar).

#include <QString>
#include <QStringList>

class QMenu;
class QTableView;
class QWidget;

namespace mirolet::chart {
class ChartWindow;
}
namespace mirolet::grid {
class DataGrid;
}

namespace chart_test {

// A left click on the first row's cell of the column with that component name.
void ClickCell(mirolet::grid::DataGrid& grid, const char* column, int row = 0);
// The grid's context menu opened by a right click on that cell; its items as shown
// ("Chart...\tCtrl+Shift+H"), or a test failure; `enabled` gets whether "Chart..." was.
QStringList ChartItemAfterRightClick(mirolet::grid::DataGrid& grid, const char* column,
                                     bool& enabled);
// "Chart..." clicked in the context menu of the column's first cell; the window that opened.
mirolet::chart::ChartWindow* ChartFromMenu(mirolet::grid::DataGrid& grid, const char* column);
// The chart window open over `owner`, or null.
mirolet::chart::ChartWindow* OpenChart(QWidget& owner);
// Waits for one to open (null and a test failure when none does).
mirolet::chart::ChartWindow* WaitForChart(QWidget& owner);

// A right click in the chart, sent through its window; the menu that opened, or null (and a
// test failure).
QMenu* RightClickChart(mirolet::chart::ChartWindow& chart);
// For looking at a chart afterwards: when MIROLET_SHOTS names a folder, the whole screen is
// saved there as chart-<name>.png (ImageMagick's import), once the window has painted.
void ShootScreen(const QString& name);
// The chart's object's name, and its bars' names as a screen reader reads them.
QString AccessibleName(mirolet::chart::ChartWindow& chart);
QStringList BarNames(mirolet::chart::ChartWindow& chart);
// The column's filter list opened from its header button and the entry clicked.
void ChooseFilter(mirolet::grid::DataGrid& grid, const char* column, const QString& entry);

}  // namespace chart_test
