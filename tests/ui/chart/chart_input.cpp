/*
 * Sends real mouse events to a grid, its context menu and its chart window, and reads the outcome
 * back as text. A cell is found from its column's component name and its row, through the view's
 * own geometry, so a click lands where the view draws it. Opening a chart goes from a left click
 * to a right click to the menu item, then polls the owner until a visible chart window turns up.
 * Nothing is kept between calls: widgets are looked up again each time.
 */
#include "chart_input.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QTableView>
#include <QTest>

#include "chart/chart_view.h"
#include "chart/chart_window.h"
#include "grid/data_grid.h"
#include "grid/filter_header.h"
#include "grid/filter_popup.h"
#include "grid_menu_input.h"
#include "support/ui_test_support.h"

namespace chart_test {

using mirolet::chart::ChartWindow;

namespace {

QPoint CellCentre(mirolet::grid::DataGrid& grid, const char* column, int row) {
  QTableView* view = grid.View();
  return view->visualRect(view->model()->index(row, grid.ColumnIndex(column))).center();
}

}  // namespace

void ClickCell(mirolet::grid::DataGrid& grid, const char* column, int row) {
  QTest::mouseClick(grid.View()->viewport(), Qt::LeftButton, {}, CellCentre(grid, column, row));
}

QStringList ChartItemAfterRightClick(mirolet::grid::DataGrid& grid, const char* column,
                                     bool& enabled) {
  // Cleared first, so a menu that fails to open leaves it false whatever the caller passed in.
  enabled = false;
  QMenu* menu = grid_output_test::RightClick(grid.View(), CellCentre(grid, column, 0));
  if (menu == nullptr) return {};
  const QStringList items = grid_output_test::MenuItems(menu);
  for (const QAction* action : menu->actions())
    if (QString(action->text()).remove('&') == "Chart...") enabled = action->isEnabled();
  menu->close();
  return items;
}

ChartWindow* ChartFromMenu(mirolet::grid::DataGrid& grid, const char* column) {
  ClickCell(grid, column);
  grid_output_test::ClickItem(
      grid_output_test::RightClick(grid.View(), CellCentre(grid, column, 0)), "Chart...");
  return WaitForChart(*grid.window());
}

ChartWindow* OpenChart(QWidget& owner) {
  // The search covers all descendants of the owner and skips hidden charts, so one that is closed
  // but not yet deleted does not count as open.
  for (ChartWindow* chart : owner.findChildren<ChartWindow*>())
    if (chart->isVisible()) return chart;
  return nullptr;
}

ChartWindow* WaitForChart(QWidget& owner) {
  ChartWindow* chart = nullptr;
  // Each poll assigns `chart`, so after a timeout it holds the last poll's null.
  mirolet::test::WaitUntil([&] { return (chart = OpenChart(owner)) != nullptr; });
  if (chart == nullptr) ADD_FAILURE() << "no chart window opened";
  return chart;
}

QMenu* RightClickChart(ChartWindow& chart) {
  QWidget* viewport = chart.View()->viewport();
  // The click goes to the native window, which takes window coordinates, so the viewport's point
  // is mapped first.
  const QPoint at = viewport->mapTo(&chart, QPoint(60, 60));
  QTest::mouseClick(chart.windowHandle(), Qt::RightButton, {}, at);
  return grid_output_test::WaitForMenu();
}

void ShootScreen(const QString& name) {
  const QString folder = qEnvironmentVariable("MIROLET_SHOTS");
  if (folder.isEmpty()) return;
  QTest::qWait(300);
  QProcess::execute(QStringLiteral("import"),
                    {QStringLiteral("-window"), QStringLiteral("root"),
                     QDir(folder).filePath(QStringLiteral("chart-%1.png").arg(name))});
}

QString AccessibleName(ChartWindow& chart) {
  QAccessibleInterface* object = QAccessible::queryAccessibleInterface(chart.View());
  return object != nullptr ? object->text(QAccessible::Name) : QString();
}

QStringList BarNames(ChartWindow& chart) {
  QStringList names;
  QAccessibleInterface* object = QAccessible::queryAccessibleInterface(chart.View());
  if (object == nullptr) return names;
  for (int i = 0; i < object->childCount(); ++i) {
    QAccessibleInterface* bar = object->child(i);
    // A missing child still takes its place in the list, so indexes and the count keep matching
    // the chart's children.
    names << (bar != nullptr ? bar->text(QAccessible::Name) : QStringLiteral("(none)"));
  }
  return names;
}

void ChooseFilter(mirolet::grid::DataGrid& grid, const char* column, const QString& entry) {
  mirolet::grid::FilterHeaderView* header = grid.Header();
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    header->FilterButtonRect(grid.ColumnIndex(column)).center());
  mirolet::grid::FilterPopup* popup = nullptr;
  ASSERT_TRUE(mirolet::test::WaitUntil([&] {
    popup = qobject_cast<mirolet::grid::FilterPopup*>(QApplication::activePopupWidget());
    return popup != nullptr && popup->isVisible();
  }));
  // An exact match: "No" picks the entry reading just that, and none or two of them fail the test
  // before any click.
  const auto items = popup->List()->findItems(entry, Qt::MatchExactly);
  ASSERT_EQ(items.size(), 1);
  QTest::mouseClick(popup->List()->viewport(), Qt::LeftButton, {},
                    popup->List()->visualItemRect(items.front()).center());
}

}  // namespace chart_test
