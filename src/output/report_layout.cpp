/*
 * Works out the page plan once, in Plan, from the column widths and the numbers of rows and lines;
 * the other methods derive places from the stored results. Orientation and scale are settled
 * first, because the row height depends on the scale and the rows per page on the row height.
 */
#include "output/report_layout.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace mirolet::output {

namespace {

// A4 in points, times ten.
constexpr double kA4Short = 5952.76;
constexpr double kA4Long = 8418.90;
constexpr double kMargin = 283.46;  // 10 mm

int RowsFitting(double height, double rowHeight) {
  // At least one row, even where none fits, so that the page count does not divide by zero.
  return std::max(1, static_cast<int>(std::floor(height / rowHeight)));
}

}  // namespace

QMarginsF ReportLayout::Margins() {
  return {kMargin, kMargin, kMargin, kMargin};
}

QSizeF ReportLayout::PageSize() const {
  return landscape_ ? QSizeF(kA4Long, kA4Short) : QSizeF(kA4Short, kA4Long);
}

QRectF ReportLayout::Body() const {
  const QSizeF page = PageSize();
  return {0, 0, page.width() - 2 * kMargin, page.height() - 2 * kMargin};
}

double ReportLayout::HeadingHeight() const {
  return metrics_.titleLine + headingLines_ * metrics_.textLine + metrics_.gap;
}

double ReportLayout::SummaryHeight() const {
  return summaryLines_ == 0 ? 0 : metrics_.gap + summaryLines_ * metrics_.textLine;
}

ReportLayout ReportLayout::Plan(const std::vector<double>& widths, int rowCount, int headingLines,
                                int summaryLines, const ReportMetrics& metrics) {
  ReportLayout layout;
  layout.metrics_ = metrics;
  layout.rowCount_ = std::max(0, rowCount);
  layout.headingLines_ = headingLines;
  layout.summaryLines_ = summaryLines;

  const double total = std::accumulate(widths.begin(), widths.end(), 0.0) * kReportUnitsPerPixel;
  // Portrait has room for 5385.84 units, about 718 pixels of columns. Columns of 1200 pixels need
  // 9000, so the page turns to landscape, with room for 7851.98, and the scale becomes 0.872.
  layout.landscape_ = total > kA4Short - 2 * kMargin;
  const double room = layout.Body().width();
  layout.scale_ = total > room ? room / total : 1.0;
  double x = 0;
  for (const double w : widths) {
    const double printed = w * kReportUnitsPerPixel * layout.scale_;
    layout.left_.push_back(x);
    layout.width_.push_back(printed);
    x += printed;
  }

  // Rows between the column headers and the page's foot.
  const double table = layout.Body().height() - metrics.pageFootLine - layout.RowHeight();
  layout.firstPageRows_ = RowsFitting(table - layout.HeadingHeight(), layout.RowHeight());
  layout.pageRows_ = RowsFitting(table, layout.RowHeight());
  // With the default metrics, portrait, scale 1 and three heading lines, 57 rows fit on the first
  // page and 63 on a later one. Of 100 rows 43 are left over, which round up to one more page.
  const int rest = layout.rowCount_ - layout.firstPageRows_;
  layout.pageCount_ = rest <= 0 ? 1 : 1 + (rest + layout.pageRows_ - 1) / layout.pageRows_;

  // The summaries go under the last rows when they fit there, else on a page of their own.
  if (summaryLines > 0) {
    const int last = layout.pageCount_ - 1;
    // Asked before summaryPage_ is set: afterwards RowsOn gives no rows for the last page.
    const PageRows rows = layout.RowsOn(last);
    // Both sides are measured from the top of the body, the right one being where the page's foot
    // begins. The 1 is the row of column headers.
    if (layout.TableTop(last) + (1 + rows.count) * layout.RowHeight() + layout.SummaryHeight() >
        table + layout.RowHeight()) {
      layout.summaryPage_ = true;
      ++layout.pageCount_;
    }
  }
  return layout;
}

PageRows ReportLayout::RowsOn(int page) const {
  if (page < 0 || page >= pageCount_ || (summaryPage_ && page == pageCount_ - 1)) return {};
  const int first = page == 0 ? 0 : firstPageRows_ + (page - 1) * pageRows_;
  const int capacity = page == 0 ? firstPageRows_ : pageRows_;
  return {first, std::clamp(rowCount_ - first, 0, capacity)};
}

double ReportLayout::TableTop(int page) const {
  return page == 0 ? HeadingHeight() : 0;
}

double ReportLayout::TableBottom(int page) const {
  if (summaryPage_ && page == pageCount_ - 1) return 0;
  return TableTop(page) + (1 + RowsOn(page).count) * RowHeight();
}

}  // namespace mirolet::output
