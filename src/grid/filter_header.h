#pragma once
// Column headers drawn in the header style, each with a sort mark and a small filter button
// at its right end. A click on the button asks for the filter list instead of sorting; a
// column with an active filter shows a lit button. Ctrl+click on a header clears the sort.

#include <QHeaderView>

#include <functional>
#include <optional>

#include "grid/grid_style.h"

namespace mirolet::grid {

class FilterHeaderView : public QHeaderView {
  Q_OBJECT

 public:
  explicit FilterHeaderView(QWidget* parent = nullptr);

  void SetStyle(const GridStyle& style);
  // The fill of the part of the header beyond the last column (the view's background).
  void SetEmptyAreaColor(std::optional<QColor> color);
  // Whether a column's filter is active (for the lit button).
  std::function<bool(int logicalIndex)> IsFiltered;
  // The filter button of a section, in header coordinates (empty when the section is hidden).
  QRect FilterButtonRect(int logicalIndex) const;

 signals:
  void FilterButtonClicked(int logicalIndex, QPoint globalBottomLeft);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
  QSize sectionSizeFromContents(int logicalIndex) const override;
  QSize sizeHint() const override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  static QRect ButtonRectIn(const QRect& section);
  int ButtonAt(const QPoint& pos) const;
  GridStyle style_;
  std::optional<QColor> emptyArea_;
  bool swallowRelease_ = false;
};

}  // namespace mirolet::grid
