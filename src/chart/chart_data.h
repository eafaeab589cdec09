#pragma once
// What a chart shows, taken from what a grid shows (its report: rows in the order and with the
// filters shown, cells as on screen): one numeric column's values against the first text
// column's names, the bars chosen (chart_bars) and each value written as the grid writes it.

#include <QLocale>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

#include "data/value.h"
#include "figures/column_kind.h"

namespace mirolet::output {
struct ReportContent;
}

namespace mirolet::chart {

struct ChartBar {
  QString name;
  std::int64_t units = 0;  // pennies, or ones for counts
  QString valueText;       // as the grid writes it
  bool others = false;     // the sum of the rows without a bar of their own
};

struct ChartData {
  QString title;  // "Chart of Balance by Health Company"
  QString valueCaption;
  QString nameCaption;
  figures::ColumnKind kind = figures::ColumnKind::Number;
  int rowCount = 0;
  std::vector<ChartBar> bars;
  int othersCount = 0;
  // Said above the chart when some rows share the Others bar; empty otherwise.
  QString note;
};

// Whether a column can be charted: money and counts.
bool IsChartable(figures::ColumnKind kind);

// The chart of the grid's column `source` (its own index), named by the first text column as
// shown; none when the report does not show that column or it is not a number.
std::optional<ChartData> ChartOf(const output::ReportContent& report, int source,
                                 const QLocale& locale = QLocale::system());

// A cell's value in whole units: money to the penny the grid shows, counts whole.
std::int64_t UnitsOf(const data::Value& value, figures::ColumnKind kind);
// Whole units as the amount the chart draws: pounds, or the count.
double AmountOf(std::int64_t units, figures::ColumnKind kind);
// Whole units written as the grid writes the column: the locale's currency, or a whole number.
QString UnitsText(std::int64_t units, figures::ColumnKind kind, const QLocale& locale);

}  // namespace mirolet::chart
