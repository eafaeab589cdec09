#pragma once
// The chart on screen: the figure of a chart's data, a tooltip over each bar with its name and
// value, and each bar known to a screen reader by the same words (chart_accessible). Shift+F10
// asks for the context menu as the menu key does.

#include <QAccessible>
#include <QChartView>
#include <QLocale>

#include <vector>

#include "chart/chart_data.h"

namespace mirolet::chart {

class ChartView : public QChartView {
  Q_OBJECT

 public:
  explicit ChartView(QWidget* parent = nullptr);
  ~ChartView() override;

  void Show(ChartData data, const QLocale& locale = QLocale::system());
  const ChartData& Data() const { return data_; }

  // "Beta Care: -£12.50"
  QString BarText(int bar) const;
  // Where a bar stands in the view (its value's side of zero, at least a pixel high).
  QRect BarRect(int bar) const;
  // The screen reader's object for a bar, made once for each drawing.
  QAccessible::Id BarAccessibleId(int bar);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ForgetBarObjects();

  ChartData data_;
  std::vector<QAccessible::Id> barIds_;
};

}  // namespace mirolet::chart
