/*
 * Turns one report column into the bars, captions and note of a chart. ChartOf finds the value and
 * name columns, converts each row through UnitsOf, lets ChooseBars pick the rows that stand alone
 * and words the amounts with UnitsText. From UnitsOf on, amounts are whole integers, and a double
 * is made from them just for drawing or formatting.
 */
#include "chart/chart_data.h"

#include <cmath>
#include <variant>

#include "chart/chart_bars.h"
#include "output/report_content.h"

namespace mirolet::chart {

namespace {

constexpr std::int64_t kPenniesPerPound = 100;

std::int64_t RoundHalfAway(double value) {
  return static_cast<std::int64_t>(std::llround(value));
}

}  // namespace

bool IsChartable(figures::ColumnKind kind) {
  return kind == figures::ColumnKind::Money || kind == figures::ColumnKind::Number;
}

std::int64_t UnitsOf(const data::Value& value, figures::ColumnKind kind) {
  const std::int64_t perUnit = kind == figures::ColumnKind::Money ? kPenniesPerPound : 1;
  if (const auto* i = std::get_if<std::int64_t>(&value)) return *i * perUnit;
  if (const auto* d = std::get_if<data::Decimal>(&value)) {
    // Ten-thousandths to pennies, half away from zero, exactly.
    const std::int64_t per = data::Decimal::kScale / perUnit;
    // Integer division drops the remainder, so half a unit is added first. For money, 12.3450 is
    // held as 123450, and (123450 + 50) / 100 gives 1235 pennies. A negative value is made
    // positive first and turned back afterwards, so -12.3450 gives -1235.
    const std::int64_t half = per / 2;
    return d->units >= 0 ? (d->units + half) / per : -((-d->units + half) / per);
  }
  // A calculated balance may be -39.99999999999997: the grid shows -£40.00.
  if (const auto* r = std::get_if<double>(&value)) return RoundHalfAway(*r * perUnit);
  // Whatever else a value holds counts as zero instead of being left out: units must keep one
  // entry a row, since positions in it are used as row numbers.
  return 0;
}

double AmountOf(std::int64_t units, figures::ColumnKind kind) {
  return kind == figures::ColumnKind::Money
             ? static_cast<double>(units) / static_cast<double>(kPenniesPerPound)
             : static_cast<double>(units);
}

QString UnitsText(std::int64_t units, figures::ColumnKind kind, const QLocale& locale) {
  if (kind != figures::ColumnKind::Money) return locale.toString(units);
  // The nearest double to a whole number of pennies rounds back to it, as the grid's cells do.
  return locale.toCurrencyString(static_cast<double>(units) / kPenniesPerPound);
}

std::optional<ChartData> ChartOf(const output::ReportContent& report, int source,
                                 const QLocale& locale) {
  int valueColumn = -1;
  int nameColumn = -1;
  for (int c = 0; c < static_cast<int>(report.columns.size()); ++c) {
    const output::ReportColumn& column = report.columns[static_cast<std::size_t>(c)];
    if (column.source == source) valueColumn = c;
    if (nameColumn < 0 && column.kind == figures::ColumnKind::Text) nameColumn = c;
  }
  if (valueColumn < 0) return std::nullopt;
  const output::ReportColumn& value = report.columns[static_cast<std::size_t>(valueColumn)];
  if (!IsChartable(value.kind)) return std::nullopt;

  ChartData chart;
  chart.kind = value.kind;
  chart.valueCaption = value.caption;
  chart.nameCaption =
      nameColumn >= 0 ? report.columns[static_cast<std::size_t>(nameColumn)].caption : QString();
  // Both captions go in with one arg call, so a "%2" inside the first is not taken for a
  // placeholder.
  chart.title = QStringLiteral("Chart of %1 by %2").arg(chart.valueCaption, chart.nameCaption);
  chart.rowCount = report.rowCount;

  std::vector<std::int64_t> units;
  units.reserve(static_cast<std::size_t>(report.rowCount));
  for (int row = 0; row < report.rowCount; ++row)
    units.push_back(UnitsOf(report.value(row, valueColumn), value.kind));
  // With the default limit, 30 rows give 30 bars, and 31 rows give 29 bars and an Others bar for
  // the remaining 2.
  const BarChoice choice = ChooseBars(units);
  // Names are asked for only for the rows that get a bar.
  for (const int row : choice.kept) {
    const std::int64_t u = units[static_cast<std::size_t>(row)];
    chart.bars.push_back({nameColumn >= 0 ? report.cell(row, nameColumn) : QString::number(row + 1),
                          u, UnitsText(u, value.kind, locale), false});
  }
  // The Others bar must be added last: MakeChartFigure looks for it at the back of the list.
  if (choice.othersCount > 0) {
    chart.othersCount = choice.othersCount;
    chart.bars.push_back({QStringLiteral("Others (%1)").arg(locale.toString(choice.othersCount)),
                          choice.othersSum, UnitsText(choice.othersSum, value.kind, locale), true});
    chart.note = QStringLiteral(
                     "%1 rows: the %2 largest have a bar each; Others (%3) is the sum of the "
                     "rest.")
                     .arg(locale.toString(chart.rowCount),
                          locale.toString(static_cast<qlonglong>(choice.kept.size())),
                          locale.toString(choice.othersCount));
  }
  return chart;
}

}  // namespace mirolet::chart
