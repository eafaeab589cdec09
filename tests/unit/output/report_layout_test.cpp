// The printed report's pages: orientation and column scaling by the columns' widths, and rows
// split over pages so that every row is printed once, in order, and nothing runs past a page's
// foot.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "output/report_layout.h"

using mirolet::output::PageRows;
using mirolet::output::ReportLayout;

namespace {

// A4 in points and the layout's margins (10 mm): the printable width, in tenths of a point.
constexpr double kPortraitWidth = 5952.76 - 2 * 283.46;
constexpr double kLandscapeWidth = 8418.90 - 2 * 283.46;

}  // namespace

TEST(ReportLayout, OrientationAndScaleFollowTheColumnsWidths) {
  struct Case {
    std::vector<double> widths;  // screen pixels, 96 to the inch
    bool landscape;
    bool scaled;
  };
  const Case cases[] = {
      {{100, 200, 300}, false, false},                    // 600 px: 6.25 in, fits 7.48 in
      {{190, 152, 173, 111, 125, 103, 85}, true, false},  // 939 px: 9.8 in, fits 10.9 in
      {{718}, false, false},                              // just inside portrait
      {{1200, 900}, true, true},                          // 21.9 in: scaled to 10.9 in
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::accumulate(c.widths.begin(), c.widths.end(), 0.0));
    const ReportLayout layout = ReportLayout::Plan(c.widths, 10, 3, 2);
    EXPECT_EQ(layout.Landscape(), c.landscape);
    EXPECT_EQ(layout.Body().width(), c.landscape ? kLandscapeWidth : kPortraitWidth);
    const int last = layout.ColumnCount() - 1;
    const double right = layout.ColumnLeft(last) + layout.ColumnWidth(last);
    if (c.scaled) {
      EXPECT_LT(layout.Scale(), 1.0);
      EXPECT_NEAR(right, kLandscapeWidth, 0.01);  // the columns fill the width exactly
    } else {
      EXPECT_EQ(layout.Scale(), 1.0);
      // 7.5 tenths of a point a pixel: a column prints as wide as it shows.
      EXPECT_NEAR(right, std::accumulate(c.widths.begin(), c.widths.end(), 0.0) * 7.5, 0.01);
    }
    // Columns side by side in the order given, each in proportion to its width.
    for (int i = 1; i <= last; ++i)
      EXPECT_NEAR(layout.ColumnLeft(i), layout.ColumnLeft(i - 1) + layout.ColumnWidth(i - 1), 1e-9);
    EXPECT_NEAR(layout.ColumnWidth(0) / c.widths[0], layout.ColumnWidth(last) / c.widths.back(),
                1e-9);
  }
}

TEST(ReportLayout, EveryRowOnceInOrderAndNothingPastAPagesFoot) {
  struct Case {
    int rows;
    int summaries;
  };
  const ReportLayout probe = ReportLayout::Plan({939}, 0, 3, 0);
  const int firstCapacity = ReportLayout::Plan({939}, 100000, 3, 0).RowsOn(0).count;
  const int capacity = ReportLayout::Plan({939}, 100000, 3, 0).RowsOn(1).count;
  ASSERT_GT(firstCapacity, 0);
  ASSERT_GT(capacity, firstCapacity);  // the heading takes room on the first page only
  const Case cases[] = {
      {0, 5},
      {1, 5},
      {firstCapacity, 0},
      {firstCapacity, 5},
      {firstCapacity + 1, 5},
      {firstCapacity + capacity, 5},
      {firstCapacity + capacity - 3, 5},
      {3000, 5},
      {94863, 6},
  };
  const double limit = probe.Body().height() - probe.Metrics().pageFootLine;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rows << " rows, " << c.summaries << " summaries");
    const ReportLayout layout = ReportLayout::Plan({939}, c.rows, 3, c.summaries);
    ASSERT_GE(layout.PageCount(), 1);
    int next = 0;
    for (int page = 0; page < layout.PageCount(); ++page) {
      const PageRows rows = layout.RowsOn(page);
      if (rows.count > 0) {
        EXPECT_EQ(rows.first, next) << "page " << page;
        next += rows.count;
      }
      double bottom = layout.TableBottom(page);
      if (layout.SummariesOn(page)) bottom += layout.SummaryHeight();
      EXPECT_LE(bottom, limit) << "page " << page;
      // A page before the last is full: one more row would not have fitted.
      if (page + 1 < layout.PageCount() && layout.RowsOn(page + 1).count > 0) {
        EXPECT_GT(bottom + layout.RowHeight(), limit) << "page " << page;
      }
      EXPECT_EQ(layout.SummariesOn(page), page == layout.PageCount() - 1);
    }
    EXPECT_EQ(next, c.rows);
    // No page is left empty but for the summaries, and none at all without them.
    const int last = layout.PageCount() - 1;
    if (layout.RowsOn(last).count == 0 && c.rows > 0) {
      EXPECT_GT(c.summaries, 0);
    }
  }
}
