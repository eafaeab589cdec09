// The clipboard's HTML table against its text, and larger text on demand.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMimeData>
#include <QTableView>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QWheelEvent>

#include "grid/filter_header.h"
#include "grid/footer_bar.h"
#include "grid_fixtures.h"
#include "output/report_painter.h"
#include "support/qt_printers.h"
#include "support/ui_test_support.h"

using grid_test::Summary;

namespace {

// Drives a shown grid with key and wheel events and checks what it gives back. For the clipboard,
// one Ctrl+C yields both text and HTML; ParseText and ParseHtmlTable turn them into the same
// shape, rows of cells, so that a single comparison covers them. For zoom, the sizes taken at 100
// % before the first key are the base each step's factor multiplies, and all steps run on one
// grid, each starting where the last one ended.
struct ParsedTable {
  std::vector<QStringList> cells;
  std::vector<std::vector<Qt::Alignment>> alignment;
};

// The HTML read back by a rich-text reader: every row's cells and their horizontal alignment.
ParsedTable ParseHtmlTable(const QString& html) {
  ParsedTable parsed;
  QTextDocument document;
  document.setHtml(html);
  QTextTable* table = nullptr;
  // Only the root frame's direct children are searched. The cast gives null for a frame that is no
  // table, so the pointer is null again when the loop ends without finding one, and the empty
  // result then fails the comparison with the text.
  for (QTextFrame* frame : document.rootFrame()->childFrames())
    if ((table = qobject_cast<QTextTable*>(frame)) != nullptr) break;
  if (table == nullptr) return parsed;
  for (int r = 0; r < table->rows(); ++r) {
    QStringList row;
    std::vector<Qt::Alignment> align;
    for (int c = 0; c < table->columns(); ++c) {
      const QTextTableCell cell = table->cellAt(r, c);
      QTextCursor cursor = cell.firstCursorPosition();
      // KeepAnchor leaves the anchor at the cell's start while the position moves to its end,
      // which selects the whole cell; a plain move would select nothing and every cell would read
      // as empty.
      cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
      row << cursor.selectedText();
      // Left or right, whatever the writing direction (the reader adds AlignAbsolute).
      align.push_back(cell.firstCursorPosition().blockFormat().alignment() &
                      (Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter));
    }
    parsed.cells.push_back(row);
    parsed.alignment.push_back(align);
  }
  return parsed;
}

std::vector<QStringList> ParseText(const QString& text) {
  std::vector<QStringList> rows;
  // Skipping empty parts drops the piece after the last line end. Tabs are split without it, so an
  // empty cell keeps its place: "a\t\tb" gives three cells.
  for (const QString& line : text.split('\n', Qt::SkipEmptyParts)) rows.push_back(line.split('\t'));
  return rows;
}

}  // namespace

TEST(GridClipboard, HtmlTableHoldsTheSameCellsAsTheTextNumbersRightNoColours) {
  Summary s(Summary::StandardRows());
  s.query->Open();
  ASSERT_TRUE(mirolet::test::ShowActive(s.grid));
  QTableView* view = s.grid.View();
  view->setFocus();
  QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);

  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  ASSERT_TRUE(data->hasText());
  ASSERT_TRUE(data->hasHtml());
  const std::vector<QStringList> text = ParseText(data->text());
  const ParsedTable html = ParseHtmlTable(data->html());
  // The header and the five standard rows. The count is fixed first, so two empty results cannot
  // pass as equal below.
  ASSERT_EQ(text.size(), 6u);
  EXPECT_EQ(html.cells, text);
  // Numbers and money to the right, text and check boxes to the left, header row too.
  const std::vector<Qt::Alignment> expected = {Qt::AlignLeft,  Qt::AlignRight, Qt::AlignRight,
                                               Qt::AlignRight, Qt::AlignRight, Qt::AlignLeft,
                                               Qt::AlignRight};
  // (An empty cell has no text to align.)
  for (std::size_t r = 0; r < html.alignment.size(); ++r)
    for (std::size_t c = 0; c < expected.size(); ++c)
      if (!html.cells[r][static_cast<qsizetype>(c)].isEmpty()) {
        EXPECT_EQ(html.alignment[r][c], expected[c]) << "row " << r << ", column " << c;
      }
  // Searching for the bare word, in either case, rules out bgcolor and background-color as well.
  EXPECT_FALSE(data->html().contains("color", Qt::CaseInsensitive));
  // The parsed table does not tell header cells from others, so the header markup is looked for in
  // the raw HTML.
  EXPECT_TRUE(data->html().contains("<th"));
}

TEST(GridZoom, KeysAndWheelScaleTextRowsAndColumnsTogetherUpToDouble) {
  Summary s(Summary::StandardRows());
  s.query->Open();
  ASSERT_TRUE(mirolet::test::ShowActive(s.grid));
  QTableView* view = s.grid.View();
  view->setFocus();
  QHeaderView* header = s.grid.Header();
  const int name = s.Column("cxGrid1DBTableView1NAME");
  const int fontPixels = view->font().pixelSize();
  const int headerPixels = header->font().pixelSize();
  const int rowHeight = view->rowHeight(0);
  const int footerHeight = s.grid.Footer()->sizeHint().height();
  // QFont::pixelSize is -1 for a font sized in points, which would make the products below
  // meaningless.
  ASSERT_GT(fontPixels, 0);
  ASSERT_EQ(header->sectionSize(name), 190);

  // Factor expected after each step, as a table of keys.
  struct Step {
    const char* what;
    std::function<void()> press;
    double factor;
  };
  const auto key = [&](Qt::Key k, Qt::KeyboardModifiers m = Qt::ControlModifier) {
    // The key and modifiers are captured by value because they are parameters of a call that is
    // over by the time a step runs; the view, a local of the test, outlives the steps.
    return [&, k, m] { QTest::keyClick(view, k, m); };
  };
  const auto wheel = [&](int delta) {
    return [&, delta] {
      const QPoint at(30, 10);
      // An angle delta of 120 is one notch of an ordinary wheel. The pixel delta is left empty, so
      // the notch is all the grid has to go by.
      QWheelEvent event(at, view->viewport()->mapToGlobal(at), {}, QPoint(0, delta), Qt::NoButton,
                        Qt::ControlModifier, Qt::NoScrollPhase, false);
      QApplication::sendEvent(view->viewport(), &event);
    };
  };
  // The order matters: each step moves the factor by 0.25 from where the previous one left it,
  // except Ctrl+0, which returns to 1.0, and the two steps that push against the limits of 2.0 and
  // 1.0.
  const Step steps[] = {
      {"Ctrl+Plus", key(Qt::Key_Plus), 1.25},
      {"Ctrl+=", key(Qt::Key_Equal), 1.5},
      {"Ctrl+wheel up", wheel(120), 1.75},
      {"Ctrl+Plus", key(Qt::Key_Plus), 2.0},
      {"Ctrl+Plus past double", key(Qt::Key_Plus), 2.0},
      {"Ctrl+Minus", key(Qt::Key_Minus), 1.75},
      {"Ctrl+wheel down", wheel(-120), 1.5},
      {"Ctrl+0", key(Qt::Key_0), 1.0},
      {"Ctrl+Minus below 100 %", key(Qt::Key_Minus), 1.0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.press();
    QApplication::processEvents();
    EXPECT_EQ(view->font().pixelSize(), qRound(fontPixels * step.factor));
    EXPECT_EQ(header->font().pixelSize(), qRound(headerPixels * step.factor));
    // Always reckoned from the width at 100 %: 190 * 1.75 = 332.5, so 333 is expected on the way
    // up from 1.5 and again on the way down from 2.0, with no rounding carried from step to step.
    EXPECT_EQ(header->sectionSize(name), qRound(190 * step.factor));
    if (step.factor > 1) {
      EXPECT_GT(view->rowHeight(0), rowHeight);
      EXPECT_GE(s.grid.Footer()->sizeHint().height(), footerHeight);
    } else {
      // Back at 100 % the height must be exactly the first one, while above it any growth will do,
      // since row height need not follow the factor to the pixel.
      EXPECT_EQ(view->rowHeight(0), rowHeight);
    }
  }

  // A column the user widens keeps its new width through zooms; a report prints columns as
  // wide as at 100 %.
  header->resizeSection(name, 300);
  QTest::keyClick(view, Qt::Key_Plus, Qt::ControlModifier);
  // 300 * 1.25 = 375; the width the column opened with would give 238.
  EXPECT_EQ(header->sectionSize(name), 375);
  EXPECT_DOUBLE_EQ(s.grid.ShownReport().columns.at(0).width, 300);
  QTest::keyClick(view, Qt::Key_0, Qt::ControlModifier);
  EXPECT_EQ(header->sectionSize(name), 300);
}
