#pragma once
// "Chart..." in a grid's context menu (Ctrl+Shift+H): the chart of the focused column, enabled
// on money and count columns only.

namespace mirolet::grid {
class DataGrid;
}

namespace mirolet::chart {

void OfferChart(grid::DataGrid& grid);

}  // namespace mirolet::chart
