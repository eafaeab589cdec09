#pragma once
// The bar under the grid that shows the active filter ("Health Company = 'BUPA'") with a
// button that clears it. Hidden while no filter is set.

#include <QWidget>

#include "grid/grid_style.h"

class QLabel;
class QToolButton;

namespace mirolet::grid {

class FilterBar : public QWidget {
  Q_OBJECT

 public:
  explicit FilterBar(QWidget* parent = nullptr);

  void SetStyle(const GridStyle& style);
  void SetText(const QString& text);  // empty: hidden
  QString Text() const;
  QToolButton* ClearButton() const { return clear_; }

 signals:
  void ClearRequested();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  GridStyle style_;
  QLabel* label_;
  QToolButton* clear_;
};

}  // namespace mirolet::grid
