#pragma once
// The picture of a chart's data in Qt Charts: a bar a row, those above zero in one colour and
// those below it (an over-paid balance) in a second, names under the bars, and the value axis
// marked in the column's own format (the locale's currency, or whole counts).

#include <QColor>
#include <QLocale>

#include <memory>

#include "chart/chart_data.h"

class QChart;
class QAbstractBarSeries;

namespace mirolet::chart {

inline const QColor kAboveZero{0x34, 0x65, 0xa4};
inline const QColor kBelowZero{0xcc, 0x33, 0x22};
inline const QColor kOthers{0x88, 0x88, 0x88};

std::unique_ptr<QChart> MakeChartFigure(const ChartData& data, const QLocale& locale);

// The bar series of a figure MakeChartFigure made.
QAbstractBarSeries* BarsOf(const QChart& figure);

}  // namespace mirolet::chart
