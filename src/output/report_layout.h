#pragma once
// Where a printed report's parts go on A4 pages, in report units (tenths of a point, 1/720
// inch), whatever the device: the orientation, the columns' places and the scale they are
// printed at, and which rows each page holds. No painting and no window.
//
// Every page: the column headers, then rows; the first page starts with the heading; the last
// page ends with the footer's summaries (on a page of its own when the rows leave no room);
// each page's foot says "Page n of m". Pages are counted, not stored.

#include <QMarginsF>
#include <QRectF>
#include <QSizeF>

#include <vector>

namespace mirolet::output {

inline constexpr double kReportUnitsPerInch = 720.0;
// Column widths come in the screen's device-independent pixels, 96 to the inch: a column
// prints as wide as it shows.
inline constexpr double kReportUnitsPerPixel = kReportUnitsPerInch / 96.0;

// Heights of the report's lines, in report units, before any scaling.
struct ReportMetrics {
  double titleFont = 140;  // the window's caption
  double titleLine = 200;
  double textFont = 90;  // heading lines and summaries
  double textLine = 130;
  double tableFont = 80;  // headers and cells
  double rowHeight = 120;
  double gap = 100;           // between heading, table and summaries
  double pageFootLine = 150;  // "Page n of m"
};

struct PageRows {
  int first = 0;
  int count = 0;
};

class ReportLayout {
 public:
  // widths: the columns as shown, in screen pixels. headingLines: lines under the title.
  static ReportLayout Plan(const std::vector<double>& widths, int rowCount, int headingLines,
                           int summaryLines, const ReportMetrics& metrics = {});

  bool Landscape() const { return landscape_; }
  // What the columns and table text are multiplied by to fit the page's width (1 when they
  // fit as shown).
  double Scale() const { return scale_; }
  QSizeF PageSize() const;  // the whole sheet
  static QMarginsF Margins();
  QRectF Body() const;  // inside the margins, from (0, 0)
  const ReportMetrics& Metrics() const { return metrics_; }

  double ColumnLeft(int column) const { return left_.at(static_cast<std::size_t>(column)); }
  double ColumnWidth(int column) const { return width_.at(static_cast<std::size_t>(column)); }
  int ColumnCount() const { return static_cast<int>(width_.size()); }
  double RowHeight() const { return metrics_.rowHeight * scale_; }
  double TableFont() const { return metrics_.tableFont * scale_; }
  double HeadingHeight() const;
  double SummaryHeight() const;

  int PageCount() const { return pageCount_; }
  // The rows (as shown) a page holds; none on a page of summaries alone.
  PageRows RowsOn(int page) const;
  bool SummariesOn(int page) const { return page == pageCount_ - 1; }
  // Where the page's table ends, in body coordinates (the summaries follow it).
  double TableBottom(int page) const;
  double TableTop(int page) const;

 private:
  ReportMetrics metrics_;
  bool landscape_ = false;
  double scale_ = 1;
  std::vector<double> left_;
  std::vector<double> width_;
  int rowCount_ = 0;
  int headingLines_ = 0;
  int summaryLines_ = 0;
  int firstPageRows_ = 1;
  int pageRows_ = 1;
  int pageCount_ = 1;
  bool summaryPage_ = false;  // the summaries have the last page to themselves
};

}  // namespace mirolet::output
