#pragma once
// What a grid is told about its columns and footer.

#include <QString>

namespace mirolet::grid {

enum class ColumnKind { Text, Number, Money, CheckBox, Date };

// Numbers and money stand right-aligned wherever they are shown: cells, footer, copy, reports.
inline Qt::Alignment AlignmentOf(ColumnKind kind) {
  return kind == ColumnKind::Number || kind == ColumnKind::Money ? Qt::AlignRight : Qt::AlignLeft;
}

// Written with designated initialisers naming only what differs from the defaults; every member
// has a default of its own, so that GCC does not warn of the ones left out.
struct ColumnDef {
  QString name{};       // component name, e.g. "cxGrid1DBTableView1NAME"
  QString fieldName{};  // the query field it shows
  QString caption{};    // empty: the field's display label
  int width = -1;       // pixels; -1: the grid's default
  ColumnKind kind = ColumnKind::Text;
};

enum class SummaryKind { Count, Sum };

// A count counts the rows shown; a sum adds the non-empty values of the rows shown. The text
// is the value written through the format ("Total = £0.00").
struct FooterSummary {
  QString fieldName;
  SummaryKind kind = SummaryKind::Count;
  QString format;
};

}  // namespace mirolet::grid
