#pragma once
// Where a report goes: a PDF file, a printer chosen in the print dialog, the preview, or a
// spreadsheet (an Excel workbook or CSV). The tools write a file only when the user asks for
// one here.

#include <QString>

#include <optional>
#include <utility>
#include <vector>

class QWidget;

namespace mirolet::output {

class ReportPainter;
struct ReportContent;

// Writes the report as a PDF file; throws an error naming the file when it cannot.
void WriteReportPdf(const ReportPainter& report, const QString& path);

struct FileType {
  QString filter;  // "PDF files (*.pdf)"
  QString suffix;  // "pdf"
};

// Qt's own save dialog, as every "Save as" of the tools asks: the name suggested from the
// caption, the first type chosen. The path and the index of its type, or an empty path when
// cancelled; a name typed with one of the types' suffixes is of that type.
std::pair<QString, int> AskSavePath(QWidget* parent, const QString& title,
                                    const std::vector<FileType>& types, const QString& caption);
// Asks where to save the PDF (the name suggested from the caption); empty when cancelled.
QString AskPdfPath(QWidget* parent, const QString& caption);
// Asks for a printer, then prints; nothing when the dialog is cancelled.
void PrintReportWithDialog(const ReportPainter& report, QWidget* parent);
// Asks for a PDF file name, then writes it; nothing when cancelled.
void SaveReportAsPdf(const ReportPainter& report, QWidget* parent);
enum class SpreadsheetType { Workbook, Csv };
struct SpreadsheetTarget {
  QString path;
  SpreadsheetType type = SpreadsheetType::Workbook;
};
// Asks for a file in the same dialog, as an Excel workbook or CSV (the name suggested from the
// caption); none when cancelled.
std::optional<SpreadsheetTarget> AskSpreadsheetTarget(QWidget* parent, const QString& caption);
// Writes the report there, a workbook in the system locale's money and date formats; throws an
// error naming the file when it cannot. It can take a while: the caller shows that it waits.
void WriteSpreadsheet(const ReportContent& content, const SpreadsheetTarget& target);

}  // namespace mirolet::output
