#pragma once
// A chart of what a grid shows: one numeric column against the grid's first text column, in
// the grid's sort and filter. A window of its own over the grid's window (not modal), redrawn
// when the grid's rows, order, filters or values change, closed when the grid's query closes.
// Print, Save as Picture (PNG, SVG) and Save as PDF from its buttons, its context menu and its
// keys; Esc closes it.

#include <QDialog>
#include <QPointer>

#include "chart/chart_data.h"

class QAction;
class QLabel;
class QPushButton;

namespace mirolet::grid {
class DataGrid;
}

namespace mirolet::chart {

class ChartView;

class ChartWindow : public QDialog {
  Q_OBJECT

 public:
  // Shows the chart of the grid's column `source` (an index into its Columns()), bringing an
  // open chart of that column forward instead of opening a second one. Null when the column
  // cannot be charted.
  static ChartWindow* Open(grid::DataGrid& grid, int source);

  ChartView* View() const { return view_; }
  QLabel* Note() const { return note_; }
  const ChartData& Data() const;
  const grid::DataGrid* Grid() const;
  int Source() const { return source_; }

  QAction* PrintAction() const { return print_; }
  QAction* PictureAction() const { return picture_; }
  QAction* PdfAction() const { return pdf_; }

 private:
  ChartWindow(grid::DataGrid& grid, int source, ChartData data);
  void Redraw();
  void RedrawLater();
  void OpenMenu(const QPoint& inView);
  // Runs an output; an error goes where the grid's errors go.
  template <class Fn>
  void RunOutput(Fn output);

  QPointer<grid::DataGrid> grid_;
  int source_;
  QLabel* note_;
  ChartView* view_;
  QAction* print_;
  QAction* picture_;
  QAction* pdf_;
  bool redrawPending_ = false;
};

}  // namespace mirolet::chart
