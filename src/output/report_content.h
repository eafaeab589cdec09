#pragma once
// What a grid's report holds, taken from the grid as it is shown: the heading, the columns as
// arranged, the rows in the order and with the filters shown (their cells asked for one at a
// time, as text and as stored), and the footer's summaries. Printing, PDF and spreadsheets are
// all made from it.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "data/value.h"
#include "figures/column_kind.h"
#include "figures/summary.h"

namespace mirolet::output {

struct ReportColumn {
  QString caption;
  double width = 0;  // as shown, in screen pixels
  bool alignRight = false;
  figures::ColumnKind kind = figures::ColumnKind::Text;
  int source = -1;  // the grid's own index of the column (DataGrid::Columns())
};

struct ReportSummary {
  QString caption;  // of the column it stands under
  QString text;     // in full
  int column = -1;  // the column it stands under (as shown), -1 when none shows its field
  figures::SummaryKind kind = figures::SummaryKind::Count;
  figures::SummaryValue value;  // the figure the text shows
  QString format;               // the footer's pattern ("Total = £0.00")
};

struct ReportContent {
  QString caption;   // the window's
  QString practice;  // the connection target
  QString filters;   // in words; empty when every row is shown
  QDateTime printedAt;
  std::vector<ReportColumn> columns;  // left to right as shown
  int rowCount = 0;
  // The text of a cell: row and column as printed (shown order).
  std::function<QString(int row, int column)> cell;
  // The same cell's value as stored (text fields as the bytes stored).
  std::function<data::Value(int row, int column)> value;
  std::vector<ReportSummary> summaries;
};

// The lines under the title: practice, filters, and the date and time after the label
// ("Printed: 01/03/2024 10:15").
QStringList ReportHeadingLines(const ReportContent& content,
                               const QString& timeLabel = QStringLiteral("Printed"));

}  // namespace mirolet::output
