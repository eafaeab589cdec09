#pragma once
// What the read-only drill-down windows share: a band at the top for what the window is
// about, a read-only grid with the style sheet below it, Esc to close, and column widths and a
// window size that fit the rows once they are read.

#include <QDialog>

#include "grid/data_grid.h"
#include "grid/grid_style.h"

class QFrame;
class QHBoxLayout;

namespace mirolet::drilldown {

class DrilldownWindow : public QDialog {
  Q_OBJECT

 public:
  DrilldownWindow(const grid::GridStyleSheet& styleSheet, QWidget* parent);

  QFrame* Panel1;           // the band above the grid, with the window's own controls
  grid::DataGrid* cxGrid1;  // the rows drilled down to

 protected:
  // The band's contents, left to right.
  QHBoxLayout* Band() const { return band_; }
  // Widens every column to its caption, its cells and its footer, and sizes the window to the
  // columns (within the screen). Call once the rows are read, before the window is shown.
  void FitToRows();
  // The rows are named after the window's caption, for a screen reader.
  void changeEvent(QEvent* event) override;

 private:
  QHBoxLayout* band_;
};

}  // namespace mirolet::drilldown
