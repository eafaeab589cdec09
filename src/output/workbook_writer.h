#pragma once
// A report written as an Excel workbook (.xlsx, through libxlsxwriter), no window: one sheet
// with the heading above the table (the caption, the practice, the filters in words, the time
// saved), the header row bold, frozen under the heading and with the sheet's own filter
// buttons, the rows as shown with numbers as numbers, money and dates in the formats given,
// the check boxes as "Yes" and "No", columns as wide as shown; under the rows a totals row
// with a SUBTOTAL formula under each column the footer sums or counts, so that it follows the
// sheet's filter as the footer follows the grid's, its cached value the footer's own figure
// for readers that do not recalculate. The workbook's properties name the tool and the
// practice.
//
// Rows go out one at a time (the library's constant-memory mode): writing holds nothing
// beyond the rows the grid holds. The file is written beside the target and put in its place
// when complete, so a failure leaves no half-written file under its name.

#include <QString>

namespace mirolet::output {

struct ReportContent;

struct WorkbookStyle {
  QString tool;         // the program, named in the properties
  QString moneyFormat;  // number formats (sheet_formats.h)
  QString dateFormat;
};

// Throws an error naming the file when it cannot be written.
void WriteWorkbook(const ReportContent& content, const WorkbookStyle& style, const QString& path);

}  // namespace mirolet::output
