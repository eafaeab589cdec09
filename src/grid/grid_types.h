#pragma once
// What a grid is told about its columns and footer.

#include <QString>

#include "figures/column_kind.h"

namespace mirolet::grid {

// The kinds are the figures' own; a grid's columns and footer are given in them.
using figures::AlignmentOf;
using figures::ColumnKind;
using figures::SummaryKind;

// Written with designated initialisers naming only what differs from the defaults; every member
// has a default of its own, so that GCC does not warn of the ones left out.
struct ColumnDef {
  QString name{};       // component name, e.g. "cxGrid1DBTableView1NAME"
  QString fieldName{};  // the query field it shows
  QString caption{};    // empty: the field's display label
  int width = -1;       // pixels; -1: the grid's default
  ColumnKind kind = ColumnKind::Text;
};

// A count counts the rows shown; a sum adds the non-empty values of the rows shown. The text
// is the value written through the format ("Total = £0.00").
struct FooterSummary {
  QString fieldName;
  SummaryKind kind = SummaryKind::Count;
  QString format;
};

}  // namespace mirolet::grid
