/*
 * Shows one chart at a time and answers for its bars by index. Show replaces the data, the figure
 * and the accessible ids together, because BarText, BarRect and BarAccessibleId all take the same
 * index into them. Accessible objects are registered on first request and deleted at the next Show
 * or with the view.
 */
#include "chart/chart_view.h"

#include <QAbstractBarSeries>
#include <QBarSet>
#include <QChart>
#include <QCursor>
#include <QKeyEvent>
#include <QToolTip>

#include <algorithm>
#include <cmath>

#include "chart/chart_accessible.h"
#include "chart/chart_figure.h"

namespace mirolet::chart {

ChartView::ChartView(QWidget* parent) : QChartView(parent) {
  InstallChartAccessibility();
  setRenderHint(QPainter::Antialiasing);
  setFocusPolicy(Qt::StrongFocus);
  // Makes the view emit customContextMenuRequested instead of handling the menu itself;
  // keyPressEvent emits the same signal.
  setContextMenuPolicy(Qt::CustomContextMenu);
}

ChartView::~ChartView() {
  ForgetBarObjects();
}

void ChartView::ForgetBarObjects() {
  // An id of 0 marks a bar whose object was never asked for.
  for (const QAccessible::Id id : barIds_)
    if (id != 0) QAccessible::deleteAccessibleInterface(id);
  barIds_.clear();
}

void ChartView::Show(ChartData data, const QLocale& locale) {
  // First, while the old bars are still in place: an object kept longer would speak for a
  // different bar under the same index.
  ForgetBarObjects();
  data_ = std::move(data);
  setAccessibleName(data_.title);
  std::unique_ptr<QChart> figure = MakeChartFigure(data_, locale);
  if (QAbstractBarSeries* bars = BarsOf(*figure)) {
    // The series belongs to the figure, so this connection goes when the figure is deleted by a
    // later Show.
    connect(bars, &QAbstractBarSeries::hovered, this, [this](bool status, int index, QBarSet*) {
      if (!status) {
        QToolTip::hideText();
        return;
      }
      QToolTip::showText(QCursor::pos(), BarText(index), viewport(), BarRect(index));
    });
  }
  QChart* old = chart();
  setChart(figure.release());
  // The view lets go of the figure it showed before.
  delete old;
  barIds_.assign(data_.bars.size(), 0);
  QAccessibleEvent changed(this, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&changed);
}

QString ChartView::BarText(int bar) const {
  if (bar < 0 || bar >= static_cast<int>(data_.bars.size())) return {};
  const ChartBar& b = data_.bars[static_cast<std::size_t>(bar)];
  return b.name + QStringLiteral(": ") + b.valueText;
}

QRect ChartView::BarRect(int bar) const {
  QAbstractBarSeries* series = chart() != nullptr ? BarsOf(*chart()) : nullptr;
  if (series == nullptr || bar < 0 || bar >= static_cast<int>(data_.bars.size())) return {};
  const ChartBar& b = data_.bars[static_cast<std::size_t>(bar)];
  const double amount = AmountOf(b.units, data_.kind);
  // On the category axis a bar's index is the position of its centre, so both points lie on the
  // bar's middle line.
  const QPointF top = chart()->mapToPosition(QPointF(bar, amount), series);
  const QPointF zero = chart()->mapToPosition(QPointF(bar, 0), series);
  // Each bar has an equal share of the plot, of which it fills barWidth: 10 bars in 700 pixels at
  // 0.7 are 49 wide.
  const double width = chart()->plotArea().width() /
                       static_cast<double>(std::max<std::size_t>(data_.bars.size(), 1)) *
                       series->barWidth();
  // Y grows downwards, so the smaller y is the top edge: the value for a bar above zero, the zero
  // line for one below it.
  QRectF scene(QPointF(top.x() - width / 2, std::min(top.y(), zero.y())),
               QSizeF(width, std::max(std::abs(zero.y() - top.y()), 1.0)));
  return mapFromScene(scene).boundingRect();
}

QAccessible::Id ChartView::BarAccessibleId(int bar) {
  if (bar < 0 || bar >= static_cast<int>(barIds_.size())) return 0;
  QAccessible::Id& id = barIds_[static_cast<std::size_t>(bar)];
  if (id == 0) id = QAccessible::registerAccessibleInterface(MakeBarAccessible(*this, bar));
  return id;
}

void ChartView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
    emit customContextMenuRequested(rect().center());
    return;
  }
  QChartView::keyPressEvent(event);
}

}  // namespace mirolet::chart
