#pragma once
// A grid's own errors (a report or spreadsheet that cannot be written, a row it cannot show)
// go to the default error display, in every window that has a grid.

#include <QString>

#include "common/error_display.h"
#include "grid/data_grid.h"

namespace mirolet::common {

inline void ShowGridErrors(grid::DataGrid& grid) {
  grid.OnError = [](const std::exception& e) { ShowDefaultError(QString::fromUtf8(e.what())); };
}

}  // namespace mirolet::common
