/*
 * Asks the user for a destination and hands the report to the writer or painter for it. The save
 * dialogs all go through AskSavePath, whose empty path means cancelled and is passed up as "do
 * nothing". Failures to paint a PDF or a print job become exceptions here, since
 * ReportPainter::Print only returns false.
 */
#include "output/report_output.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

#include "output/csv_writer.h"
#include "output/report_painter.h"
#include "output/sheet_formats.h"
#include "output/workbook_writer.h"

namespace mirolet::output {

void WriteReportPdf(const ReportPainter& report, const QString& path) {
  bool written = false;
  {
    // The inner scope destroys the writer, and so finishes with the file, before the result is
    // acted on. The resolution is set ahead of Print, which derives its scale from it: 1200 / 720
    // gives 1.67 device pixels to a report unit.
    QPdfWriter writer(path);
    writer.setTitle(report.Content().caption);
    writer.setCreator(QStringLiteral("Mirolet"));
    writer.setResolution(1200);
    written = report.Print(writer);
  }
  if (!written)
    throw std::runtime_error(QStringLiteral("Cannot write the file %1")
                                 .arg(QDir::toNativeSeparators(path))
                                 .toStdString());
}

// Qt's own dialog, the same on every desktop (and one a test can answer).
std::pair<QString, int> AskSavePath(QWidget* parent, const QString& title,
                                    const std::vector<FileType>& types, const QString& caption) {
  QFileDialog dialog(parent, title);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  QStringList filters;
  for (const FileType& type : types) filters << type.filter;
  dialog.setNameFilters(filters);
  // Added to a name typed without a suffix. It has to follow the chosen filter, or such a name
  // would keep the first type's suffix. The list of types must not be empty.
  dialog.setDefaultSuffix(types.front().suffix);
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
    const auto i = filters.indexOf(filter);
    if (i >= 0) dialog.setDefaultSuffix(types[static_cast<std::size_t>(i)].suffix);
  });
  QString name = caption.isEmpty() ? QStringLiteral("Report") : caption;
  // These characters are not allowed in Windows file names, and a slash would be read as a folder:
  // "May/June" is suggested as "May June".
  for (QChar& c : name)
    if (QStringLiteral("\\/:*?\"<>|").contains(c)) c = QLatin1Char(' ');
  dialog.selectFile(name.trimmed() + QLatin1Char('.') + types.front().suffix);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  const QString path = dialog.selectedFiles().constFirst();
  const QString suffix = QFileInfo(path).suffix();
  // A suffix that was typed outranks the chosen filter: "list.CSV" is the CSV type even with the
  // workbook filter selected. Only a name with another suffix, such as "list.2024", takes its type
  // from the filter, and an unknown filter counts as the first.
  for (std::size_t i = 0; i < types.size(); ++i)
    if (suffix.compare(types[i].suffix, Qt::CaseInsensitive) == 0)
      return {path, static_cast<int>(i)};
  return {path,
          static_cast<int>(std::max<qsizetype>(0, filters.indexOf(dialog.selectedNameFilter())))};
}

QString AskPdfPath(QWidget* parent, const QString& caption) {
  return AskSavePath(parent, QStringLiteral("Save as PDF"),
                     {{QStringLiteral("PDF files (*.pdf)"), QStringLiteral("pdf")}}, caption)
      .first;
}

void PrintReportWithDialog(const ReportPainter& report, QWidget* parent) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(report.Content().caption);
  // Set before the dialog opens, so that it starts from the report's orientation.
  printer.setPageOrientation(report.Layout().Landscape() ? QPageLayout::Landscape
                                                         : QPageLayout::Portrait);
  QPrintDialog dialog(&printer, parent);
  dialog.setMinMax(1, report.Layout().PageCount());
  dialog.setWindowTitle(QStringLiteral("Print"));
  if (dialog.exec() != QDialog::Accepted) return;
  // A range chosen in the dialog prints those pages only.
  const bool range = printer.printRange() == QPrinter::PageRange;
  // Pages are 1-based here, and 0 for both ends means the whole report.
  if (!report.Print(printer, range ? printer.fromPage() : 0, range ? printer.toPage() : 0))
    throw std::runtime_error("Cannot print the report");
}

void SaveReportAsPdf(const ReportPainter& report, QWidget* parent) {
  const QString path = AskPdfPath(parent, report.Content().caption);
  if (!path.isEmpty()) WriteReportPdf(report, path);
}

std::optional<SpreadsheetTarget> AskSpreadsheetTarget(QWidget* parent, const QString& caption) {
  const auto [path, type] =
      AskSavePath(parent, QStringLiteral("Save as Spreadsheet"),
                  {{QStringLiteral("Excel workbook (*.xlsx)"), QStringLiteral("xlsx")},
                   {QStringLiteral("CSV (*.csv)"), QStringLiteral("csv")}},
                  caption);
  if (path.isEmpty()) return std::nullopt;
  // The number is the place in the list of types above, so the order of that list matters: 0 is
  // the workbook, 1 is CSV.
  return SpreadsheetTarget{path, type == 1 ? SpreadsheetType::Csv : SpreadsheetType::Workbook};
}

void WriteSpreadsheet(const ReportContent& content, const SpreadsheetTarget& target) {
  // CSV is written from the content alone; only a workbook is given the locale's number formats.
  if (target.type == SpreadsheetType::Csv) return WriteCsv(content, target.path);
  const QLocale locale = QLocale::system();
  WriteWorkbook(
      content,
      {QCoreApplication::applicationName(), MoneyNumberFormat(locale), DateNumberFormat(locale)},
      target.path);
}

}  // namespace mirolet::output
