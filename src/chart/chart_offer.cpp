/*
 * Adds the chart item to a grid's context menu; triggering it opens a ChartWindow on the column
 * current at that moment.
 */
#include "chart/chart_offer.h"

#include <QAction>

#include "chart/chart_data.h"
#include "chart/chart_window.h"
#include "grid/data_grid.h"

namespace mirolet::chart {

void OfferChart(grid::DataGrid& grid) {
  auto* item = new QAction(QStringLiteral("Cha&rt..."), &grid);
  item->setObjectName(QStringLiteral("Chart1"));
  item->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H));
  grid.AddColumnContextAction(
      item, [](const grid::ColumnDef& column) { return IsChartable(column.kind); });
  QObject::connect(item, &QAction::triggered, &grid, [g = &grid] {
    try {
      ChartWindow::Open(*g, g->CurrentColumn());
    } catch (const std::exception& e) {
      // Errors stop here, since an exception must not pass out through Qt's event loop.
      if (g->OnError) g->OnError(e);
    }
  });
}

}  // namespace mirolet::chart
