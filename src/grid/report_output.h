#pragma once
// Where a report goes: a PDF file, a printer chosen in the print dialog, the preview, or a
// spreadsheet (an Excel workbook or CSV). The tools write a file only when the user asks for
// one here.

#include <QString>

class QWidget;

namespace mirolet::grid {

class ReportPainter;
struct ReportContent;

// Writes the report as a PDF file; throws an error naming the file when it cannot.
void WriteReportPdf(const ReportPainter& report, const QString& path);
// Asks where to save the PDF (the name suggested from the caption); empty when cancelled.
QString AskPdfPath(QWidget* parent, const QString& caption);
// Asks for a printer, then prints; nothing when the dialog is cancelled.
void PrintReportWithDialog(const ReportPainter& report, QWidget* parent);
// Asks for a PDF file name, then writes it; nothing when cancelled.
void SaveReportAsPdf(const ReportPainter& report, QWidget* parent);
// Asks for a file in the same dialog, as an Excel workbook or CSV, then writes it with the
// busy cursor shown; nothing when cancelled.
void SaveReportAsSpreadsheet(const ReportContent& content, QWidget* parent);

}  // namespace mirolet::grid
