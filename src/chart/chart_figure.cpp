#include "chart/chart_figure.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QStackedBarSeries>

#include <algorithm>

#include "chart/chart_scale.h"

namespace mirolet::chart {

namespace {

// Beyond this many bars their names are written slanting, so that they do not run together.
constexpr int kLevelNames = 8;

// The category axis takes each name once: two patients of one first name keep their own bars
// under names that read the same (zero-width spaces tell them apart).
QStringList DistinctNames(const std::vector<ChartBar>& bars) {
  QStringList names;
  for (const ChartBar& bar : bars) {
    QString name = bar.name;
    while (names.contains(name)) name += QChar(0x200B);
    names << name;
  }
  return names;
}

QCategoryAxis* ValueAxis(const ChartData& data, const QLocale& locale) {
  std::int64_t lowest = 0, highest = 0;
  for (const ChartBar& bar : data.bars) {
    lowest = std::min(lowest, bar.units);
    highest = std::max(highest, bar.units);
  }
  const std::vector<std::int64_t> marks = AxisMarks(lowest, highest);
  auto* axis = new QCategoryAxis;
  axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  axis->setStartValue(AmountOf(marks.front(), data.kind));
  for (const std::int64_t mark : marks)
    axis->append(UnitsText(mark, data.kind, locale), AmountOf(mark, data.kind));
  axis->setRange(AmountOf(marks.front(), data.kind), AmountOf(marks.back(), data.kind));
  axis->setTitleText(data.valueCaption);
  return axis;
}

}  // namespace

std::unique_ptr<QChart> MakeChartFigure(const ChartData& data, const QLocale& locale) {
  auto figure = std::make_unique<QChart>();
  figure->setTitle(data.title);
  figure->legend()->hide();
  figure->setAnimationOptions(QChart::NoAnimation);

  // Stacked, each bar in one of the two sets and zero in the other: one bar a name, coloured
  // by its side of zero.
  auto* above = new QBarSet(data.valueCaption);
  auto* below = new QBarSet(data.valueCaption + QStringLiteral(" below zero"));
  above->setColor(kAboveZero);
  above->setBorderColor(kAboveZero.darker(130));
  below->setColor(kBelowZero);
  below->setBorderColor(kBelowZero.darker(130));
  for (const ChartBar& bar : data.bars) {
    const double amount = AmountOf(bar.units, data.kind);
    above->append(amount >= 0 ? amount : 0.0);
    below->append(amount < 0 ? amount : 0.0);
  }
  // The Others bar, a sum of many rows, in grey: not taken for one row's figure.
  if (!data.bars.empty() && data.bars.back().others) {
    const auto last = static_cast<int>(data.bars.size()) - 1;
    for (QBarSet* set : {above, below}) {
      set->setSelectedColor(kOthers);
      set->selectBar(last);
    }
  }
  auto* series = new QStackedBarSeries;
  series->append(above);
  series->append(below);
  series->setBarWidth(0.7);
  figure->addSeries(series);

  auto* names = new QBarCategoryAxis;
  names->append(DistinctNames(data.bars));
  names->setTitleText(data.nameCaption);
  if (static_cast<int>(data.bars.size()) > kLevelNames) names->setLabelsAngle(-90);
  // Slanted names cut short read as a row of dots: they are written whole.
  names->setTruncateLabels(false);
  figure->addAxis(names, Qt::AlignBottom);
  series->attachAxis(names);
  QCategoryAxis* values = ValueAxis(data, locale);
  figure->addAxis(values, Qt::AlignLeft);
  series->attachAxis(values);
  return figure;
}

QAbstractBarSeries* BarsOf(const QChart& figure) {
  const auto series = figure.series();
  return series.isEmpty() ? nullptr : qobject_cast<QAbstractBarSeries*>(series.front());
}

}  // namespace mirolet::chart
