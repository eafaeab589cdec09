/*
 * Turns the rows the proxy shows into one figure and one text per summary, then hands the texts to
 * the footer bar keyed by logical column. The summaries, figures and texts are parallel vectors:
 * index i means the same summary in each. A full recompute rebuilds the last two, while a change
 * of values replaces single entries in place. Field names are matched to columns without regard to
 * case at each use, so no column number is kept.
 */
#include "grid/footer_summaries.h"

#include <algorithm>
#include <map>

#include "figures/footer_format.h"
#include "grid/footer_bar.h"
#include "grid/grid_proxy.h"
#include "grid/query_model.h"
#include "output/report_content.h"

namespace mirolet::grid {

FooterSummaries::FooterSummaries(const QueryTableModel& model, const GridProxy& proxy,
                                 FooterBar& bar)
    : model_(model), proxy_(proxy), bar_(bar) {}

void FooterSummaries::Set(std::vector<FooterSummary> summaries) {
  summaries_ = std::move(summaries);
  bar_.setVisible(!summaries_.empty());
  // Needed for an empty list too: it drops the old texts and sends the bar an empty set of cells.
  Recompute();
}

QString FooterSummaries::Text(const QString& fieldName) const {
  // With two summaries on one field, the first one's text is returned.
  for (std::size_t i = 0; i < summaries_.size() && i < texts_.size(); ++i)
    if (summaries_[i].fieldName.compare(fieldName, Qt::CaseInsensitive) == 0) return texts_[i];
  return {};
}

int FooterSummaries::ColumnOf(const FooterSummary& summary) const {
  const auto& columns = model_.Columns();
  for (std::size_t c = 0; c < columns.size(); ++c)
    if (columns[c].fieldName.compare(summary.fieldName, Qt::CaseInsensitive) == 0)
      return static_cast<int>(c);
  return -1;
}

figures::SummaryValue FooterSummaries::Figure(const FooterSummary& summary,
                                              const std::vector<int>& rows) const {
  // A count needs no field: 12 rows shown give 12, even where cells are blank.
  if (summary.kind == SummaryKind::Count) return static_cast<std::int64_t>(rows.size());
  const data::Field* field = model_.FindField(summary.fieldName);
  if (field == nullptr) return {};
  figures::SumAccumulator sum;
  for (const int row : rows) sum.Add(model_.RawValue(row, *field));
  return sum.Result();
}

void FooterSummaries::Recompute() {
  texts_.clear();
  values_.clear();
  if (!summaries_.empty()) {
    const std::vector<int> rows = proxy_.SourceRowsShown();
    for (const FooterSummary& summary : summaries_) {
      values_.push_back(Figure(summary, rows));
      texts_.push_back(figures::FormatFooter(summary.format, values_.back()));
    }
  }
  Show();
}

void FooterSummaries::RecomputeSums(int firstColumn, int lastColumn) {
  // Changed values leave the rows shown as they were (a row that a filter now hides or shows
  // comes as rows removed or inserted): only the sums over the changed columns can differ.
  if (texts_.size() != summaries_.size() || values_.size() != summaries_.size()) return Recompute();
  std::vector<int> rows;
  bool recomputed = false;
  for (std::size_t i = 0; i < summaries_.size(); ++i) {
    if (summaries_[i].kind != SummaryKind::Sum) continue;
    const int column = ColumnOf(summaries_[i]);
    // With columns 2 to 4 changed, a sum under column 5 is skipped; one without a column (-1) is
    // always redone.
    if (column >= 0 && (column < firstColumn || column > lastColumn)) continue;
    // The rows are read once, at the first sum that needs them. The flag records this because an
    // empty list can be a real result.
    if (!recomputed) rows = proxy_.SourceRowsShown();
    recomputed = true;
    values_[i] = Figure(summaries_[i], rows);
    texts_[i] = figures::FormatFooter(summaries_[i].format, values_[i]);
  }
  if (recomputed) Show();
}

void FooterSummaries::Show() {
  std::map<int, FooterBar::Cell> cells;
  for (std::size_t i = 0; i < summaries_.size() && i < texts_.size(); ++i) {
    const int column = ColumnOf(summaries_[i]);
    if (column < 0) continue;
    // Summaries that share a column overwrite each other here, so the last one is shown.
    cells[column] = {.text = texts_[i],
                     .alignment = AlignmentOf(model_.Column(column).kind),
                     .caption = model_.Caption(column)};
  }
  bar_.SetCells(std::move(cells));
}

std::vector<output::ReportSummary> FooterSummaries::ForReport(
    const std::vector<int>& columns) const {
  std::vector<output::ReportSummary> report;
  for (std::size_t i = 0; i < summaries_.size() && i < texts_.size(); ++i) {
    const FooterSummary& summary = summaries_[i];
    const int column = ColumnOf(summary);
    // The position within the list given, not the logical number: column 7 in {4, 7, 2} gives 1. A
    // summary whose column is not listed stays in the report with -1.
    const auto shown = std::find(columns.begin(), columns.end(), column);
    report.push_back(
        {.caption = column >= 0 ? model_.Caption(column) : summary.fieldName,
         .text = texts_[i],
         .column = shown != columns.end() ? static_cast<int>(shown - columns.begin()) : -1,
         .kind = summary.kind,
         .value = i < values_.size() ? values_[i] : figures::SummaryValue{},
         .format = summary.format});
  }
  return report;
}

}  // namespace mirolet::grid
