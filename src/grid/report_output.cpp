/*
 * Sends a report to a PDF file or a printer, in both cases by handing ReportPainter::Print a paint
 * device. Saving asks for a path first and then writes to it. A cancelled dialog ends either route
 * quietly, while a Print that returns false becomes a std::runtime_error for the caller to catch.
 */
#include "grid/report_output.h"

#include <QDir>
#include <QFileDialog>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>

#include <stdexcept>

#include "grid/report_painter.h"

namespace mirolet::grid {

void WriteReportPdf(const ReportPainter& report, const QString& path) {
  // Declared outside the block so that the writer is destroyed, and done with the file, before the
  // result is tested.
  bool written = false;
  {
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

QString AskPdfPath(QWidget* parent, const QString& caption) {
  // Qt's own dialog, the same on every desktop (and one a test can answer).
  QFileDialog dialog(parent, QStringLiteral("Save as PDF"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(QStringLiteral("PDF files (*.pdf)"));
  dialog.setDefaultSuffix(QStringLiteral("pdf"));
  QString name = caption.isEmpty() ? QStringLiteral("Report") : caption;
  // One blank replaces each character that Windows forbids in file names: the caption "Sales 1/2"
  // is offered as "Sales 1 2.pdf".
  for (QChar& c : name)
    if (QStringLiteral("\\/:*?\"<>|").contains(c)) c = QLatin1Char(' ');
  dialog.selectFile(name.trimmed() + QStringLiteral(".pdf"));
  // An empty string stands for a cancelled dialog; SaveReportAsPdf then writes nothing.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

void PrintReportWithDialog(const ReportPainter& report, QWidget* parent) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(report.Content().caption);
  // Set before the dialog opens on this printer, which also receives the user's choices.
  printer.setPageOrientation(report.Layout().Landscape() ? QPageLayout::Landscape
                                                         : QPageLayout::Portrait);
  QPrintDialog dialog(&printer, parent);
  dialog.setMinMax(1, report.Layout().PageCount());
  dialog.setWindowTitle(QStringLiteral("Print"));
  if (dialog.exec() != QDialog::Accepted) return;
  // A range chosen in the dialog prints those pages only.
  const bool range = printer.printRange() == QPrinter::PageRange;
  // Pages 2 to 4 go as 2 and 4; with no range chosen, both are 0.
  if (!report.Print(printer, range ? printer.fromPage() : 0, range ? printer.toPage() : 0))
    throw std::runtime_error("Cannot print the report");
}

void SaveReportAsPdf(const ReportPainter& report, QWidget* parent) {
  const QString path = AskPdfPath(parent, report.Content().caption);
  if (!path.isEmpty()) WriteReportPdf(report, path);
}

}  // namespace mirolet::grid
