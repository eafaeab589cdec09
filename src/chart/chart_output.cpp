/*
 * Draws a chart view's figure to PNG, SVG, PDF or paper. Each format goes through PaintChart,
 * which renders the figure's part of the scene into a target rectangle; PDF and print reach it
 * through PaintOnPage. The save functions ask for a path, build the whole output in memory and
 * then hand it to WriteChartFile, so a chart that fails to draw never gets as far as opening the
 * file.
 */
#include "chart/chart_output.h"

#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSvgGenerator>

#include <cmath>
#include <stdexcept>

#include "grid/busy_cursor.h"
#include "output/replace_file.h"
#include "output/report_output.h"

namespace mirolet::chart {

namespace {

// The page's printable area, the chart kept in its shape inside it.
void PaintOnPage(QChartView& view, QPagedPaintDevice& device, QPainter& painter) {
  // Just the size of the printable area is used: by default a painter on a paged device already
  // has its origin at that area's corner, and adding the offset would count the margins twice.
  const QRect page = device.pageLayout().paintRectPixels(device.logicalDpiX());
  PaintChart(view, painter, QRectF(QPointF(0, 0), QSizeF(page.size())));
}

}  // namespace

void PaintChart(QChartView& view, QPainter& painter, const QRectF& target) {
  QChart* figure = view.chart();
  if (figure == nullptr) return;
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  figure->scene()->render(&painter, target, figure->sceneBoundingRect(), Qt::KeepAspectRatio);
}

QByteArray ChartPng(QChartView& view, double pixelRatio) {
  const QSizeF size = view.chart() != nullptr ? view.chart()->size() : QSizeF(view.size());
  // Rounded up so that a fraction of a pixel is not cut off: 333.5 wide at a ratio of 1.5 is
  // 500.25, and the image gets 501.
  QImage image(QSize(static_cast<int>(std::ceil(size.width() * pixelRatio)),
                     static_cast<int>(std::ceil(size.height() * pixelRatio))),
               QImage::Format_ARGB32_Premultiplied);
  // Set before painting, so the painter works in the chart's own units: an 800 by 600 chart at
  // ratio 2 fills 1600 by 1200 pixels while the target stays 800 by 600.
  image.setDevicePixelRatio(pixelRatio);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    PaintChart(view, painter, QRectF(QPointF(0, 0), size));
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

QByteArray ChartSvg(QChartView& view, const QString& title) {
  const QSizeF size = view.chart() != nullptr ? view.chart()->size() : QSizeF(view.size());
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setTitle(title);
  svg.setSize(size.toSize());
  svg.setViewBox(QRectF(QPointF(0, 0), size));
  {
    // The generator writes its document out when the painter ends, so the painter's block must
    // close before bytes is returned.
    QPainter painter(&svg);
    PaintChart(view, painter, QRectF(QPointF(0, 0), size));
  }
  return bytes;
}

QByteArray ChartPdf(QChartView& view, const QString& title) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("Mirolet"));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Landscape);
    writer.setResolution(1200);
    // Created after the page settings, which the first page takes up when painting begins, and
    // destroyed before the writer it paints on.
    QPainter painter(&writer);
    PaintOnPage(view, writer, painter);
  }
  return bytes;
}

void WriteChartFile(const QString& path, const QByteArray& bytes) {
  output::ReplacingFile file(path);
  file.Write(bytes);
  file.Commit();
}

void PrintChartWithDialog(QChartView& view, const QString& title, QWidget* parent) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(title);
  printer.setPageOrientation(QPageLayout::Landscape);
  QPrintDialog dialog(&printer, parent);
  dialog.setMinMax(1, 1);
  dialog.setWindowTitle(QStringLiteral("Print"));
  if (dialog.exec() != QDialog::Accepted) return;
  QPainter painter;
  // Painting begins after the dialog, so that the page is measured with the printer settings
  // accepted there. Cancelling returns quietly, while a printer that cannot start throws to the
  // caller.
  if (!painter.begin(&printer)) throw std::runtime_error("Cannot print the chart");
  PaintOnPage(view, printer, painter);
}

void SaveChartAsPicture(QChartView& view, const QString& title, QWidget* parent) {
  // type is the position in this list of formats; the test for 1 below relies on SVG staying
  // second.
  const auto [path, type] =
      output::AskSavePath(parent, QStringLiteral("Save as Picture"),
                          {{QStringLiteral("PNG picture (*.png)"), QStringLiteral("png")},
                           {QStringLiteral("SVG drawing (*.svg)"), QStringLiteral("svg")}},
                          title);
  if (path.isEmpty()) return;
  grid::BusyCursor busy;
  // As sharp as the screen shows it: twice the pixels on a screen at 2x.
  WriteChartFile(path,
                 type == 1 ? ChartSvg(view, title) : ChartPng(view, view.devicePixelRatioF()));
}

void SaveChartAsPdf(QChartView& view, const QString& title, QWidget* parent) {
  const QString path = output::AskPdfPath(parent, title);
  if (path.isEmpty()) return;
  grid::BusyCursor busy;
  WriteChartFile(path, ChartPdf(view, title));
}

}  // namespace mirolet::chart
