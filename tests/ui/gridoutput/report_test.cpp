// Printed reports read back from PDF: the heading, the rows as the grid shows them after a sort
// and a filter, the footer in full, page numbers, headers on every page, page size and
// orientation; and the preview.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QListWidget>
#include <QLocale>
#include <QPdfWriter>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "grid/filter_header.h"
#include "grid/filter_popup.h"
#include "grid_fixtures.h"
#include "grid_menu_input.h"
#include "output/report_painter.h"
#include "output/report_preview.h"
#include "pdf_text.h"
#include "support/qt_printers.h"
#include "support/ui_test_support.h"

using grid_test::Summary;
using namespace grid_output_test;
using namespace mirolet::grid;
namespace output = mirolet::output;

namespace {

// Compares grids' printed reports, line by line, with the text expected on paper. Tests that save
// go through SaveThroughMenu, read the file with PdfPages and compare what SqueezedLines leaves;
// the preview is examined inside its own modal dialog, and the page range goes straight from a
// ReportPainter to a QPdfWriter. Long reports use InsertNumberedCompanies, whose consecutive names
// show up a lost, repeated or misplaced row; it must run before the query is opened. A dialog's
// handler is always set up before the click that opens the dialog.
QString Money(double value) {
  return QLocale::system().toCurrencyString(value);
}

// The captions in column order, with the single blanks that SqueezedLines leaves between them.
const char* const kHeader =
    "Health Company # Treatments \u00A3 Treatments # Payments \u00A3 Payments Balanced Balance";

// Right click, "Save as PDF...", the file's name typed into the dialog.
void SaveThroughMenu(Summary& s, const QString& path) {
  QTableView* view = s.grid.View();
  auto answered = mirolet::test::OnNextModal<QFileDialog>(
      [&](QFileDialog* dialog) { mirolet::test::AcceptFileDialog(dialog, path); });
  ClickItem(RightClick(view, QPoint(20, 5)), "Save as PDF...");
  ASSERT_TRUE(mirolet::test::WaitUntil([&] { return *answered; }));
  // The handler only answers the dialog, so the file's appearance is waited for separately.
  ASSERT_TRUE(mirolet::test::WaitUntil([&] { return QFile::exists(path); }));
}

// The rows' first column read down the pages: the lines between the header and the foot.
QStringList Names(const QStringList& lines) {
  QStringList names;
  bool inTable = false;
  for (const QString& line : lines) {
    // The "#" is needed: the report's title, "Health Company Payments Checker", starts with the
    // same two words and would otherwise begin the table too early.
    if (line.startsWith("Health Company #")) {
      inTable = true;
      continue;
    }
    if (!inTable) continue;
    // A footer line such as "# Treatments: Count = 3000" holds ": " and the page's foot holds
    // "Page ", so whichever comes first ends the rows. Company names containing either would cut
    // the list short.
    if (line.contains(": ") || line.contains("Page ")) break;
    // Takes the first word only, which is the whole name just for names without blanks, such as
    // P0012.
    names << line.section(' ', 0, 0);
  }
  return names;
}

// Companies P0001, P0002, ... in that order, each with n treatments and £2.50 treated and paid.
void InsertNumberedCompanies(Summary& s, int count) {
  // A system table crossed with itself supplies the rows to number, so count can be no more than
  // the square of its size. Padding to four digits (7 becomes P0007) makes order by name the same
  // as order by number up to 9999.
  s.practice.Execute(
      "insert into COMPANY (ID, NAME, NUMTREAT, TOTALTREAT, PAYCOUNT, TOTALPAY) "
      "select n, 'P' || lpad(n, 4, '0'), n, 2.5, 1, 2.50 from "
      "(select row_number() over () n from rdb$types a cross join rdb$types b) "
      "where n <= " +
      std::to_string(count));
}

}  // namespace

TEST(GridReport, PdfHoldsHeadingRowsAsShownAndTheFooterInFull) {
  Summary s(Summary::StandardRows());
  s.query->Open();
  // Sorted by # Treatments, largest first; only the balanced companies.
  ASSERT_NO_FATAL_FAILURE(ShowBalancedMostTreatmentsFirst(s));
  ASSERT_EQ(s.grid.RowCountShown(), 3);
  const QString printedOn = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);

  QTemporaryDir dir;
  const QString path = dir.filePath("balanced.pdf");
  SaveThroughMenu(s, path);
  if (const QByteArray shots = qgetenv("MIROLET_SCREENSHOT_DIR"); !shots.isEmpty())
    QFile::copy(path, QDir(QString::fromLocal8Bit(shots)).filePath("report.pdf"));
  const QStringList pages = PdfPages(path);
  ASSERT_EQ(pages.size(), 1);
  const QStringList lines = SqueezedLines(pages[0]);
  // The lines up to lines[7] are indexed directly and need this guard; mid() and value() further
  // down accept a list that is too short.
  ASSERT_GE(lines.size(), 12) << pages[0].toStdString();
  EXPECT_EQ(lines[0], "Health Company Payments Checker");
  EXPECT_EQ(lines[1], "Practice: localhost:/srv/practices/north.fdb");
  EXPECT_EQ(lines[2], "Filter: Balanced = 'Yes'");
  EXPECT_TRUE(lines[3].startsWith("Printed: " + printedOn + " ")) << lines[3].toStdString();
  EXPECT_EQ(lines[4], kHeader);
  // Gamma's two money cells are empty and leave no trace once blanks are squeezed: 100 is its
  // treatments, 0 its payments.
  EXPECT_EQ(lines[5], "Gamma 100 0 Yes " + Money(0));
  EXPECT_EQ(lines[6], "Alpha 2 " + Money(10) + " 1 " + Money(10) + " Yes " + Money(0));
  EXPECT_EQ(lines[7], "Caf\u00E9 1 " + Money(1) + " 1 " + Money(1) + " Yes " + Money(0));
  // Over the three rows left by the filter: 10.00 + 1.00 = 11.00, Gamma adding nothing. These five
  // lines follow the rows at 8 to 12, which puts the page's foot at 13.
  const QStringList footer = {"# Treatments: Count = 3", "\u00A3 Treatments: Total = \u00A311.00",
                              "# Payments: Count = 3", "\u00A3 Payments: Total = \u00A311.00",
                              "Balance: Balance = \u00A30.00"};
  EXPECT_EQ(lines.mid(8, 5), footer);
  EXPECT_EQ(lines.value(13), "Health Company Payments Checker Page 1 of 1");
  EXPECT_EQ(PdfLandscapeA4(path), true);  // 939 px of columns
}

TEST(GridReport, NarrowColumnsCutOnScreenArePrintedInFullInTheFooter) {
  Summary s(Summary::StandardRows());
  s.query->Open();
  ASSERT_TRUE(mirolet::test::ShowActive(s.grid));
  s.grid.Header()->resizeSection(s.Column("cxGrid1DBTableView1TOTALTREAT"), 40);
  QTemporaryDir dir;
  const QString path = dir.filePath("narrow.pdf");
  SaveThroughMenu(s, path);
  const QStringList lines = SqueezedLines(PdfPages(path).value(0));
  // Compares with a whole line, so a total cut to fit 40 pixels would not match. No filter is set
  // here, hence a larger total than in the balanced report.
  EXPECT_TRUE(lines.contains("\u00A3 Treatments: Total = \u00A341.50"))
      << lines.join('\n').toStdString();
}

TEST(GridReport, OrientationFollowsTheColumnsAndWideOnesAreScaledToThePage) {
  struct Case {
    int nameWidth;
    bool landscape;
  };
  const Case cases[] = {
      {150, false},  // 690 px: within portrait's 718 px
      {1800, true},  // 2340 px: landscape, scaled to its width
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nameWidth);
    // A new grid for each case, so that no width carries over from the one before.
    Summary s(Summary::StandardRows());
    s.query->Open();
    ASSERT_TRUE(mirolet::test::ShowActive(s.grid));
    QHeaderView* header = s.grid.Header();
    // Every other column as narrow as in a portrait report, the name as wide as the case asks.
    for (int column = 0; column < header->count(); ++column) header->resizeSection(column, 90);
    // Comes after the loop, which has set this column to 90 as well. The other six take 540 px, so
    // the cases come to 150 + 540 = 690 and 1800 + 540 = 2340.
    header->resizeSection(s.Column("cxGrid1DBTableView1NAME"), c.nameWidth);
    QTemporaryDir dir;
    const QString path = dir.filePath("wide.pdf");
    SaveThroughMenu(s, path);
    // A page that is not A4 gives an empty optional, which equals neither true nor false and so
    // fails both cases.
    EXPECT_EQ(PdfLandscapeA4(path), c.landscape);
    // Scaled or not, every column is on the page.
    const QString page = PdfPages(path).value(0);
    for (const char* caption : {"Health Company", "# Treatments", "\u00A3 Treatments", "# Payments",
                                "\u00A3 Payments", "Balanced", "Balance"})
      EXPECT_TRUE(page.contains(QString::fromUtf8(caption))) << caption;
    EXPECT_TRUE(page.contains("Delta")) << page.toStdString();
  }
}

TEST(GridReport, ThousandsOfRowsRepeatTheHeadersAndNumberEveryPage) {
  Summary s({});
  InsertNumberedCompanies(s, 3000);
  s.query->Open();
  ASSERT_EQ(s.grid.RowCountShown(), 3000);
  ASSERT_TRUE(mirolet::test::ShowActive(s.grid));
  QTemporaryDir dir;
  const QString path = dir.filePath("thousands.pdf");
  SaveThroughMenu(s, path);

  const int count = PdfPageCount(path);
  const QStringList pages = PdfPages(path);
  // The count comes from pdfinfo and the texts from pdftotext, so two separate readings of the
  // file have to agree.
  ASSERT_EQ(pages.size(), count);
  ASSERT_GT(count, 50);  // some 40 rows a page
  QStringList names;
  for (int p = 0; p < count; ++p) {
    const QStringList lines = SqueezedLines(pages[p]);
    EXPECT_TRUE(lines.contains(kHeader)) << "page " << p + 1;
    // value() gives an empty string for a page without lines, which fails the check instead of
    // indexing before the start.
    EXPECT_TRUE(lines.value(lines.size() - 1)
                    .endsWith(QStringLiteral("Page %1 of %2").arg(p + 1).arg(count)))
        << lines.value(lines.size() - 1).toStdString();
    names += Names(lines);
  }
  ASSERT_EQ(names.size(), 3000);
  // An ASSERT, so that one missing row stops the test at the first wrong name instead of reporting
  // every name after it.
  for (int i = 0; i < 3000; ++i)
    ASSERT_EQ(names[i], QStringLiteral("P%1").arg(i + 1, 4, 10, QLatin1Char('0')));
  // The footer at the very end, in full.
  EXPECT_TRUE(pages.last().contains("Total = \u00A37,500.00") ||
              pages.last().contains("Total = \u00A37500.00"))
      << pages.last().toStdString();
  EXPECT_TRUE(SqueezedLines(pages.last()).contains("# Treatments: Count = 3000"));
}

TEST(GridReport, PreviewShowsOnePageAtATimeAndTurnsPages) {
  Summary s({});
  InsertNumberedCompanies(s, 200);
  s.query->Open();
  s.grid.setWindowTitle("Health Company Payments Checker");
  s.grid.SetReportSource([] { return QStringLiteral("localhost:/srv/practices/north.fdb"); });
  ASSERT_TRUE(mirolet::test::ShowActive(s.grid));
  QTableView* view = s.grid.View();

  QStringList pageTexts;
  QString title;
  int inkedPixels = 0;
  // Runs while the preview is open, during the menu click below. Title, page texts and ink count
  // are copied into the test's own variables, because the checks are made after the preview has
  // been closed.
  auto done =
      mirolet::test::OnNextModal<output::ReportPreview>([&](output::ReportPreview* preview) {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(preview));
        title = preview->windowTitle();
        pageTexts << preview->PageText();
        const QImage page = preview->PageWidget()->grab().toImage();
        // Samples every second pixel in both directions, about a quarter of the page, and counts
        // the dark ones.
        for (int y = 0; y < page.height(); y += 2)
          for (int x = 0; x < page.width(); x += 2)
            if (qGray(page.pixel(x, y)) < 128) ++inkedPixels;
        if (const QByteArray shots = qgetenv("MIROLET_SCREENSHOT_DIR"); !shots.isEmpty())
          preview->grab().save(QDir(QString::fromLocal8Bit(shots)).filePath("print-preview.png"));
        ASSERT_TRUE(mirolet::test::PressButton(preview, "Next"));
        pageTexts << preview->PageText();
        ASSERT_TRUE(mirolet::test::PressButton(preview, "Last"));
        pageTexts << preview->PageText();
        ASSERT_TRUE(mirolet::test::PressButton(preview, "Close"));
      });
  ClickItem(RightClick(view, QPoint(20, 5)), "Print preview...");
  ASSERT_TRUE(mirolet::test::WaitUntil([&] { return *done; }));
  EXPECT_EQ(title, "Print Preview - Health Company Payments Checker");
  ASSERT_EQ(pageTexts.size(), 3);
  ASSERT_TRUE(pageTexts[2].startsWith("Page ")) << pageTexts[2].toStdString();
  // "Page 5 of 5" gives "5". The expected texts are built from it, so the total must be the same
  // on all three pages and equal the last page's number.
  const QString pages = pageTexts[2].section(' ', 1, 1);  // the last page's number
  // With more than two pages, Next and Last lead to different pages.
  EXPECT_GT(pages.toInt(), 2);
  EXPECT_EQ(pageTexts[0], "Page 1 of " + pages);
  EXPECT_EQ(pageTexts[1], "Page 2 of " + pages);
  EXPECT_EQ(pageTexts[2], "Page " + pages + " of " + pages);
  EXPECT_GT(inkedPixels, 1000);  // the page is painted, not blank
}

TEST(GridReport, APageRangePrintsThosePagesOnly) {
  Summary s({});
  InsertNumberedCompanies(s, 200);
  s.query->Open();
  const output::ReportPainter report(s.grid.ShownReport());
  const int count = report.Layout().PageCount();
  // More than three pages, so that the range leaves out pages at both ends.
  ASSERT_GT(count, 3);
  QTemporaryDir dir;
  const QString path = dir.filePath("range.pdf");
  {
    // The block destroys the writer before the file is read, so the PDF is complete by then.
    QPdfWriter writer(path);
    // Pages count from 1 and both ends are included: 2 to 3 prints two pages.
    ASSERT_TRUE(report.Print(writer, 2, 3));
  }
  const QStringList pages = PdfPages(path);
  ASSERT_EQ(pages.size(), 2);
  // Printed pages keep their number and total from the whole report; they are not renumbered as 1
  // of 2.
  EXPECT_TRUE(pages[0].contains(QStringLiteral("Page 2 of %1").arg(count)));
  EXPECT_TRUE(pages[1].contains(QStringLiteral("Page 3 of %1").arg(count)));
  EXPECT_FALSE(pages[0].contains("Printed:"));  // the heading is on the first page only
}
