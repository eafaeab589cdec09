#pragma once
// A report written as CSV for other programs (RFC 4180), no window: UTF-8 with a byte-order
// mark (so spreadsheet programs read "£" and accents right), one header line of captions, the
// rows as shown, lines ended by CR LF, a field quoted when it holds a comma, a quote or a line
// break. Numbers with a plain decimal point, no grouping and no currency sign (exact decimals
// as stored, money with at least two decimals), dates as YYYY-MM-DD, check boxes "Yes"/"No",
// no heading and no totals. Written beside the target, then put in its place.

#include <QString>

#include "data/value.h"
#include "figures/column_kind.h"

namespace mirolet::output {

struct ReportContent;

// Throws an error naming the file when it cannot be written.
void WriteCsv(const ReportContent& content, const QString& path);

// A number or date cell as a CSV field; empty for nothing, and for a value of another type
// (whose text the caller takes from the grid).
QString PlainValue(const data::Value& value, figures::ColumnKind kind);

}  // namespace mirolet::output
