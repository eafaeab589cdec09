#pragma once
// The footer under a table view: each summary text drawn in an inset cell under its column,
// following the columns as they are resized, moved or scrolled sideways. Each text is also
// a label over its cell that paints nothing, so that a screen reader finds it; the label is
// named with its column's caption ("£ Payments: Total = £1,234.56"), as two counts would
// otherwise read the same.

#include <QWidget>

#include <functional>
#include <map>

#include "grid/grid_style.h"

class QLabel;
class QTableView;

namespace mirolet::grid {

class FooterBar : public QWidget {
  Q_OBJECT

 public:
  explicit FooterBar(QTableView* view, QWidget* parent = nullptr);

  // What stands under a column.
  struct Cell {
    QString text;
    Qt::Alignment alignment = Qt::AlignLeft;
    QString caption;  // the column's, which a screen reader says before the text
  };

  void SetStyle(const GridStyle& style);
  // The cell under each logical column.
  void SetCells(std::map<int, Cell> cells);
  QString CellText(int logicalColumn) const;
  // Where the cell of a column is drawn, in this widget's coordinates.
  QRect CellRect(int logicalColumn) const;
  // The column whose cell holds a point of this widget, -1 for none.
  int ColumnAt(const QPoint& point) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QTableView* view_;
  GridStyle style_;
  std::map<int, Cell> cells_;
  std::map<int, QLabel*> names_;  // the accessible label over each cell

  void PlaceNames();
};

}  // namespace mirolet::grid
