/*
 * Paints a report page by page in report units, on whatever painter it is given. The constructor
 * fixes the heading lines and the page plan, and painting then only reads them, fetching cell
 * texts as each row is drawn. PaintPage serves both the preview and Print; Print adds the page
 * setup, the scaling to the device and the page breaks. Table text takes the quick way through the
 * glyph caches where it can, and is otherwise shaped and shortened by Qt.
 */
#include "output/report_painter.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "output/report_glyphs.h"
#include "platform/sans_serif_font.h"

namespace mirolet::output {

namespace {

// Fonts in report units: pixel sizes follow the painter's scale on any device.
using platform::FontWeight;

QFont ReportFont(double units, FontWeight weight) {
  QFont font =
      platform::SansSerifPixelFont(std::max(1, static_cast<int>(std::lround(units))), weight);
  // Hinting would fit the glyphs to a pixel grid; without it their widths stay in proportion when
  // the painter scales them.
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

constexpr double kCellPadding = 20;  // 2 points each side of a cell's text

}  // namespace

QStringList ReportHeadingLines(const ReportContent& content, const QString& timeLabel) {
  const QLocale locale = QLocale::system();
  // The number of lines is the same with or without a filter. The constructor gives that number to
  // the page plan, so a line added here takes its room from the rows of the first page.
  return {
      QStringLiteral("Practice: ") + content.practice,
      QStringLiteral("Filter: ") +
          (content.filters.isEmpty() ? QStringLiteral("none (all rows)") : content.filters),
      timeLabel + QStringLiteral(": ") +
          locale.toString(content.printedAt.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
          locale.toString(content.printedAt.time(), QLocale::ShortFormat),
  };
}

QString PageNumberText(int page, int pageCount) {
  return QStringLiteral("Page %1 of %2").arg(page).arg(pageCount);
}

// The heading is built from content_, not from the parameter, which has been moved from by then.
// This relies on content_ being declared before heading_ in the class.
ReportPainter::ReportPainter(ReportContent content)
    : content_(std::move(content)), heading_(ReportHeadingLines(content_)) {
  std::vector<double> widths;
  for (const ReportColumn& column : content_.columns) widths.push_back(column.width);
  layout_ = ReportLayout::Plan(widths, content_.rowCount, static_cast<int>(heading_.size()),
                               static_cast<int>(content_.summaries.size()));
  // Made after the plan, since the size of the table font depends on its scale.
  plainGlyphs_ =
      std::make_unique<ReportGlyphs>(ReportFont(layout_.TableFont(), FontWeight::Normal));
  boldGlyphs_ = std::make_unique<ReportGlyphs>(ReportFont(layout_.TableFont(), FontWeight::Bold));
}

// Defined here, where ReportGlyphs is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
ReportPainter::~ReportPainter() = default;

// Saves and restores the painter, so the caller's pen, font and transform survive. Although const,
// it fills the glyph caches through their pointers, so one report must not be painted from two
// threads at once.
void ReportPainter::PaintPage(QPainter& painter, int page) const {
  painter.save();
  painter.setPen(Qt::black);
  if (page == 0) PaintHeading(painter);
  // A report without rows still shows its column headers, because the table's bottom lies below 0
  // there. On a page of summaries alone both tests fail and no table is drawn.
  if (layout_.RowsOn(page).count > 0 || layout_.TableBottom(page) > 0) PaintTable(painter, page);
  if (layout_.SummariesOn(page)) PaintSummaries(painter, layout_.TableBottom(page));
  PaintPageFoot(painter, page);
  painter.restore();
}

void ReportPainter::PaintHeading(QPainter& painter) const {
  const ReportMetrics& m = layout_.Metrics();
  const double width = layout_.Body().width();
  painter.setFont(ReportFont(m.titleFont, FontWeight::Bold));
  painter.drawText(QRectF(0, 0, width, m.titleLine), Qt::AlignLeft | Qt::AlignVCenter,
                   content_.caption);
  painter.setFont(ReportFont(m.textFont, FontWeight::Normal));
  // The metrics are in the font's pixels, which are report units here, so they compare directly
  // with the width of the body.
  const QFontMetricsF metrics(painter.font());
  double y = m.titleLine;
  for (const QString& line : heading_) {
    painter.drawText(QRectF(0, y, width, m.textLine), Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(line, Qt::ElideRight, width));
    y += m.textLine;
  }
}

void ReportPainter::PaintTable(QPainter& painter, int page) const {
  const double rowHeight = layout_.RowHeight();
  const double top = layout_.TableTop(page);
  const int columns = layout_.ColumnCount();
  const double right = layout_.ColumnLeft(columns - 1) + layout_.ColumnWidth(columns - 1);
  const double padding = kCellPadding * layout_.Scale();
  // A pen of width 0 is cosmetic: one device pixel wide whatever the painter's scale.
  const QPen thin(Qt::gray, 0);

  // Column headers: bold on a light band, repeated on every page.
  painter.fillRect(QRectF(0, top, right, rowHeight), QColor(230, 230, 230));
  const QFont plain = ReportFont(layout_.TableFont(), FontWeight::Normal);
  const QFont bold = ReportFont(layout_.TableFont(), FontWeight::Bold);
  QGlyphRun run;
  // Draws the header row and the data rows alike. The painter's font must already match the glyph
  // cache passed in, because texts that miss the cache are measured and drawn with that font.
  const auto drawRow = [&](double y, ReportGlyphs& glyphs, const auto& textOf) {
    const QFontMetricsF metrics(painter.font());
    // Centres the font's height in the row. With a row of 120, an ascent of 72 and a descent of 20
    // the baseline is at 86, leaving 14 above and 14 below.
    const double baseline = y + (rowHeight + glyphs.Ascent() - glyphs.Descent()) / 2;
    for (int c = 0; c < columns; ++c) {
      const QRectF cell(layout_.ColumnLeft(c) + padding, y, layout_.ColumnWidth(c) - 2 * padding,
                        rowHeight);
      const QString text = textOf(c);
      if (text.isEmpty()) continue;
      const bool right = content_.columns[static_cast<std::size_t>(c)].alignRight;
      double width = 0;
      // The width is meaningful only when Layout succeeds, so the order of the tests matters. A
      // text that is too wide falls through to be shortened below.
      if (glyphs.Layout(text, run, width) && width <= cell.width()) {
        painter.drawGlyphRun(QPointF(right ? cell.right() - width : cell.left(), baseline), run);
        continue;
      }
      // A text wider than its column is cut short as the grid cuts it.
      const QString shown = metrics.horizontalAdvance(text) > cell.width()
                                ? metrics.elidedText(text, Qt::ElideRight, cell.width())
                                : text;
      painter.drawText(cell, (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, shown);
    }
  };
  painter.setFont(bold);
  drawRow(top, *boldGlyphs_,
          [&](int c) { return content_.columns[static_cast<std::size_t>(c)].caption; });

  const PageRows rows = layout_.RowsOn(page);
  painter.setFont(plain);
  for (int r = 0; r < rows.count; ++r) {
    // The callback takes the row's number in the whole report, while r starts again at 0 on each
    // page.
    const int row = rows.first + r;
    drawRow(top + (1 + r) * rowHeight, *plainGlyphs_, [&](int c) { return content_.cell(row, c); });
  }

  // Rules: one under the headers and one under each row; the table's outline.
  painter.setPen(thin);
  const double bottom = top + (1 + rows.count) * rowHeight;
  // Two rows give lines at 1, 2 and 3 row heights: under the headers, between the rows and along
  // the bottom edge.
  for (int r = 1; r <= rows.count + 1; ++r)
    painter.drawLine(QPointF(0, top + r * rowHeight), QPointF(right, top + r * rowHeight));
  painter.drawLine(QPointF(0, top), QPointF(right, top));
  for (int c = 0; c < columns; ++c)
    painter.drawLine(QPointF(layout_.ColumnLeft(c), top), QPointF(layout_.ColumnLeft(c), bottom));
  painter.drawLine(QPointF(right, top), QPointF(right, bottom));
  painter.setPen(Qt::black);
}

// Starts at the table's bottom, or at 0 when the summaries have the page to themselves. The gap
// and line heights are those SummaryHeight adds up, so changing them in one place only would break
// the test for room in the plan.
void ReportPainter::PaintSummaries(QPainter& painter, double top) const {
  if (content_.summaries.empty()) return;
  const ReportMetrics& m = layout_.Metrics();
  const double width = layout_.Body().width();
  painter.setFont(ReportFont(m.textFont, FontWeight::Normal));
  const QFontMetricsF metrics(painter.font());
  double y = top + m.gap;
  for (const ReportSummary& summary : content_.summaries) {
    const QString line = summary.caption + QStringLiteral(": ") + summary.text;
    painter.drawText(QRectF(0, y, width, m.textLine), Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(line, Qt::ElideRight, width));
    y += m.textLine;
  }
}

void ReportPainter::PaintPageFoot(QPainter& painter, int page) const {
  const ReportMetrics& m = layout_.Metrics();
  const QRectF body = layout_.Body();
  // The lowest strip of the body, which the page plan keeps free of rows and summaries.
  const QRectF foot(0, body.height() - m.pageFootLine, body.width(), m.pageFootLine);
  painter.setFont(ReportFont(m.textFont, FontWeight::Normal));
  painter.drawText(foot, Qt::AlignLeft | Qt::AlignBottom, content_.caption);
  painter.drawText(foot, Qt::AlignRight | Qt::AlignBottom,
                   PageNumberText(page + 1, layout_.PageCount()));
}

bool ReportPainter::Print(QPagedPaintDevice& device, int firstPage, int lastPage) const {
  // The layout must be set before the painter begins, as beginning opens the first page. Dividing
  // by 10 turns report units into points: 283.46 becomes 28.346, or 10 mm.
  device.setPageLayout(
      QPageLayout(QPageSize(QPageSize::A4),
                  layout_.Landscape() ? QPageLayout::Landscape : QPageLayout::Portrait,
                  ReportLayout::Margins() / 10.0, QPageLayout::Point));
  QPainter painter;
  if (!painter.begin(&device)) return false;
  // Report units to the device's pixels; the painter's origin is the body's corner.
  const double sx = device.logicalDpiX() / kReportUnitsPerInch;
  const double sy = device.logicalDpiY() / kReportUnitsPerInch;
  // From 1-based to 0-based, held within the report: pages 3 to 99 of 12 become 2 to 11.
  const int first = firstPage > 0 ? std::min(firstPage, layout_.PageCount()) - 1 : 0;
  const int last =
      lastPage > 0 ? std::min(lastPage, layout_.PageCount()) - 1 : layout_.PageCount() - 1;
  for (int page = first; page <= last; ++page) {
    // The first page is already open, so a new one is started only between pages.
    if (page > first && !device.newPage()) return false;
    // The transform outlasts a page break; without the reset the scale would multiply from one
    // page to the next.
    painter.resetTransform();
    painter.scale(sx, sy);
    PaintPage(painter, page);
  }
  return painter.end();
}

}  // namespace mirolet::output
