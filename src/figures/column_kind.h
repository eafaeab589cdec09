#pragma once
// What a column shows and what a summary works out, as every view of a grid's figures takes
// them: the grid's cells and footer, its copies, reports, spreadsheets and charts.

#include <Qt>

namespace mirolet::figures {

enum class ColumnKind { Text, Number, Money, CheckBox, Date };

// Numbers and money stand right-aligned wherever they are shown: cells, footer, copy, reports.
inline Qt::Alignment AlignmentOf(ColumnKind kind) {
  return kind == ColumnKind::Number || kind == ColumnKind::Money ? Qt::AlignRight : Qt::AlignLeft;
}

enum class SummaryKind { Count, Sum };

}  // namespace mirolet::figures
