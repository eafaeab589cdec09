#pragma once
// A grid's report as it is printed: what it holds (ReportContent, taken from the grid as it is
// shown) and the painting of one page at a time. Cells are asked for as each page is painted,
// so painting holds no more than one page's text whatever the number of pages.

#include <QStringList>

#include <memory>
#include <vector>

#include "output/report_content.h"
#include "output/report_layout.h"

class QPagedPaintDevice;
class QPainter;

namespace mirolet::output {

class ReportGlyphs;

// "Page 3 of 12".
QString PageNumberText(int page, int pageCount);

class ReportPainter {
 public:
  explicit ReportPainter(ReportContent content);
  ~ReportPainter();

  const ReportLayout& Layout() const { return layout_; }
  const ReportContent& Content() const { return content_; }

  // Paints one page (0-based) in report units, (0, 0) the body's top-left corner.
  void PaintPage(QPainter& painter, int page) const;
  // Sets the device to A4 in the report's orientation and paints the pages first to last
  // (1-based, 0 for all) onto it, one after another. False when the device cannot be painted
  // on.
  bool Print(QPagedPaintDevice& device, int firstPage = 0, int lastPage = 0) const;

 private:
  void PaintHeading(QPainter& painter) const;
  void PaintTable(QPainter& painter, int page) const;
  void PaintSummaries(QPainter& painter, double top) const;
  void PaintPageFoot(QPainter& painter, int page) const;

  ReportContent content_;
  QStringList heading_;
  ReportLayout layout_;
  // The table's glyphs, kept from page to page.
  std::unique_ptr<ReportGlyphs> plainGlyphs_;
  std::unique_ptr<ReportGlyphs> boldGlyphs_;
};

}  // namespace mirolet::output
