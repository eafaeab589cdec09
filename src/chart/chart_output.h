#pragma once
// Where a chart goes: a printer chosen in the print dialog, a picture (PNG at the screen's
// sharpness, or SVG), or a PDF file. The files are asked for in the save dialog every grid's
// output asks in, and written whole beside the target, then put in its place
// (output/replace_file), as every file the tools save.

#include <QByteArray>
#include <QString>

class QChartView;
class QPainter;
class QRectF;
class QWidget;

namespace mirolet::chart {

// The chart as on screen, scaled into the target keeping its shape.
void PaintChart(QChartView& view, QPainter& painter, const QRectF& target);

// A PNG of the view at its size in device-independent pixels times `pixelRatio`.
QByteArray ChartPng(QChartView& view, double pixelRatio);
QByteArray ChartSvg(QChartView& view, const QString& title);
// One A4 page, landscape.
QByteArray ChartPdf(QChartView& view, const QString& title);

// Writes the bytes in the target's place; throws an error naming the file when it cannot.
void WriteChartFile(const QString& path, const QByteArray& bytes);

// Each asks first and does nothing when cancelled.
void PrintChartWithDialog(QChartView& view, const QString& title, QWidget* parent);
void SaveChartAsPicture(QChartView& view, const QString& title, QWidget* parent);
void SaveChartAsPdf(QChartView& view, const QString& title, QWidget* parent);

}  // namespace mirolet::chart
