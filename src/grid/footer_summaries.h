#pragma once
// A grid's footer summaries: the count and sum figures over the rows a view shows, their texts
// through each summary's format, and the texts placed under their columns in the footer bar.
// Changed values recompute only the sums over the changed columns.

#include <QString>

#include <vector>

#include "figures/summary.h"
#include "grid/grid_types.h"

namespace mirolet::output {
struct ReportSummary;
}

namespace mirolet::grid {

class FooterBar;
class GridProxy;
class QueryTableModel;

class FooterSummaries {
 public:
  FooterSummaries(const QueryTableModel& model, const GridProxy& proxy, FooterBar& bar);

  // The summaries to show; the bar shows only when there are some.
  void Set(std::vector<FooterSummary> summaries);
  // Every figure over the rows shown now.
  void Recompute();
  // Only the sums over these columns (and over fields no column shows).
  void RecomputeSums(int firstColumn, int lastColumn);

  // The text of the summary of that field, empty when none.
  QString Text(const QString& fieldName) const;
  // The summaries as a report holds them, placed under `columns` (logical, as shown).
  std::vector<output::ReportSummary> ForReport(const std::vector<int>& columns) const;

 private:
  int ColumnOf(const FooterSummary& summary) const;
  figures::SummaryValue Figure(const FooterSummary& summary, const std::vector<int>& rows) const;
  void Show();

  const QueryTableModel& model_;
  const GridProxy& proxy_;
  FooterBar& bar_;
  std::vector<FooterSummary> summaries_;
  std::vector<QString> texts_;
  std::vector<figures::SummaryValue> values_;  // the figures the texts show
};

}  // namespace mirolet::grid
