// A read-only summary grid with a footer, on a real query: what it shows, its footer, sorting,
// header filters, copying, and the style sheet.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>
#include <utility>
#include <vector>

#include "grid/filter_bar.h"
#include "grid/filter_header.h"
#include "grid/filter_popup.h"
#include "grid/footer_bar.h"
#include "grid_fixtures.h"
#include "support/qt_printers.h"

using namespace mirolet::grid;
using grid_test::Summary;

namespace {

// Cells format money by the system's locale, so the expected text is built the same way and the
// tests do not depend on the machine's currency.
QString Money(double value) {
  return QLocale::system().toCurrencyString(value);
}

// "41.50" with the system's decimal separator.
QString Amount(const char* text) {
  // Footer texts have a fixed pound sign and take only the decimal separator from the system:
  // "41.50" becomes "41,50" where that is a comma. No group separators are added, so this suits
  // amounts below a thousand.
  return QString::fromLatin1(text).replace(QLatin1Char('.'), QLocale::system().decimalPoint());
}

// Walks the rows as shown, so comparing one list checks both which rows are there and their order.
QStringList Names(const Summary& s) {
  QStringList names;
  for (int r = 0; r < s.grid.RowCountShown(); ++r) names << s.Cell(r, "cxGrid1DBTableView1NAME");
  return names;
}

// Mouse tests need a window that is laid out and on screen, since they click at positions taken
// from the view. ASSERT macros only compile in functions returning void, which is why this returns
// nothing.
void Show(QWidget& w) {
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
}

// Clicks ten pixels inside the section's left edge, clear of the border where a press would start
// a resize. The position is looked up by logical index, so it stays right after columns are moved
// or scrolled.
void ClickHeader(Summary& s, const char* column, Qt::KeyboardModifiers modifiers = {}) {
  FilterHeaderView* header = s.grid.Header();
  const int logical = s.Column(column);
  const QPoint at(header->sectionViewportPosition(logical) + 10, header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, modifiers, at);
}

// The list may open only once events have run, so this waits for it. The cast gives null for any
// other kind of popup, and callers check for null before using the result.
FilterPopup* OpenFilterList(Summary& s, const char* column) {
  FilterHeaderView* header = s.grid.Header();
  const QRect button = header->FilterButtonRect(s.Column(column));
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, button.center());
  FilterPopup* popup = nullptr;
  grid_test::ProcessUntil([&] {
    popup = qobject_cast<FilterPopup*>(QApplication::activePopupWidget());
    return popup != nullptr && popup->isVisible();
  });
  return popup;
}

QStringList Entries(const FilterPopup* popup) {
  QStringList entries;
  for (int i = 0; i < popup->List()->count(); ++i) entries << popup->List()->item(i)->text();
  return entries;
}

// The item is scrolled into view first because visualItemRect is in viewport coordinates, and an
// item outside the viewport could not be clicked. Exactly one match is required, so a duplicate
// entry fails here.
void ClickEntry(FilterPopup* popup, const QString& text) {
  const auto items = popup->List()->findItems(text, Qt::MatchExactly);
  ASSERT_EQ(items.size(), 1) << text.toStdString();
  popup->List()->scrollToItem(items.front());
  QTest::mouseClick(popup->List()->viewport(), Qt::LeftButton, {},
                    popup->List()->visualItemRect(items.front()).center());
}

// What a screen reader is told of a widget's visible children: their names, left to right.
QStringList AccessibleNames(QWidget* parent) {
  // Children come in the accessibility tree's order, which need not be the order on screen. Each
  // name is therefore paired with its x position, and sorting the pairs puts them left to right.
  QAccessibleInterface* widget = QAccessible::queryAccessibleInterface(parent);
  std::vector<std::pair<int, QString>> found;
  for (int i = 0; i < widget->childCount(); ++i) {
    QAccessibleInterface* child = widget->child(i);
    if (child->state().invisible) continue;
    found.emplace_back(child->rect().x(), child->text(QAccessible::Name));
  }
  std::sort(found.begin(), found.end());
  QStringList names;
  for (const auto& [x, name] : found) names << name;
  return names;
}

}  // namespace

// Covers counts, sums with gaps and a negative sum in one pass over the standard rows.
TEST(PaymentsGrid, FooterCountsRowsAndSumsValuesShown) {
  Summary s(Summary::StandardRows());
  s.query->Open();
  EXPECT_EQ(s.grid.RowCountShown(), 5);
  // Counts count rows, not the column's total.
  EXPECT_EQ(s.grid.FooterText("NUMTREAT"), "Count = 5");
  // A sum would give 4 here (1 + 0 + 0 + 2 + 1) and 116 for NUMTREAT, so a count mistaken for a
  // sum would show.
  EXPECT_EQ(s.grid.FooterText("PAYCOUNT"), "Count = 5");
  // Sums skip empty values; the exact decimal adds exactly.
  EXPECT_EQ(s.grid.FooterText("TOTALTREAT"), "Total = \u00A3" + Amount("41.50"));
  // Adds 10.00, 7.50 and 1.00; Beta and Gamma have no payment and contribute nothing.
  EXPECT_EQ(s.grid.FooterText("TOTALPAY"), "Total = \u00A3" + Amount("18.50"));
  // A negative total: the minus sign before the label.
  EXPECT_EQ(s.grid.FooterText("Balance"), "-Balance = \u00A3" + Amount("23.00"));
  // Each text stands under its own column; the name and check-box columns have none.
  FooterBar* footer = s.grid.Footer();
  // The grid is never shown in this test, so isVisible would be false. isVisibleTo asks whether
  // the footer would appear if the grid did.
  EXPECT_TRUE(footer->isVisibleTo(&s.grid));
  // CellText goes by column index and FooterText by field name; both have to lead to the same
  // figure.
  EXPECT_EQ(footer->CellText(s.Column("cxGrid1DBTableView1NUMTREAT")), "Count = 5");
  EXPECT_EQ(footer->CellText(s.Column("cxGrid1DBTableView1DBColumn3")),
            s.grid.FooterText("Balance"));
  EXPECT_EQ(footer->CellText(s.Column("cxGrid1DBTableView1NAME")), "");
  EXPECT_EQ(footer->CellText(s.Column("cxGrid1DBTableView1DBColumn2")), "");
}

TEST(PaymentsGrid, NoRowsCountZeroAndSumNothing) {
  Summary s({});
  // Run once with the query closed and once with it open on an empty table, since both must look
  // alike. Sums become empty text rather than the "Total = £0.00" they were set up with.
  auto expectEmptyFooter = [&](const char* when) {
    EXPECT_EQ(s.grid.RowCountShown(), 0) << when;
    EXPECT_EQ(s.grid.FooterText("NUMTREAT"), "Count = 0") << when;
    EXPECT_EQ(s.grid.FooterText("PAYCOUNT"), "Count = 0") << when;
    EXPECT_EQ(s.grid.FooterText("TOTALTREAT"), "") << when;
    EXPECT_EQ(s.grid.FooterText("TOTALPAY"), "") << when;
    EXPECT_EQ(s.grid.FooterText("Balance"), "") << when;
  };
  expectEmptyFooter("closed");
  s.query->Open();
  expectEmptyFooter("empty result");
}

// Opening first matters: the footer holds real figures by then, and closing has to take them away
// again.
TEST(PaymentsGrid, ClosingTheQueryEmptiesGridAndFooter) {
  Summary s(Summary::StandardRows());
  s.query->Open();
  ASSERT_EQ(s.grid.RowCountShown(), 5);
  s.query->Close();
  EXPECT_EQ(s.grid.RowCountShown(), 0);
  EXPECT_EQ(s.grid.FooterText("NUMTREAT"), "Count = 0");
  EXPECT_EQ(s.grid.FooterText("Balance"), "");
}

TEST(PaymentsGrid, CellsShowTextNumbersMoneyAndCheckBoxes) {
  Summary s(Summary::StandardRows());
  s.query->Open();
  const QAbstractItemModel* model = s.grid.View()->model();
  EXPECT_EQ(Names(s), (QStringList{"Alpha", "Beta", "Gamma", "Delta", "Caf\u00E9"}));
  EXPECT_EQ(s.Cell(1, "cxGrid1DBTableView1NUMTREAT"), "10");
  EXPECT_EQ(s.Cell(0, "cxGrid1DBTableView1TOTALTREAT"), Money(10.0));
  EXPECT_EQ(s.Cell(3, "cxGrid1DBTableView1TOTALPAY"), Money(7.5));
  // Beta has no payment, which the calculation takes as 0, so the cell shows 0 - 25.5 although the
  // payments cell itself is empty.
  EXPECT_EQ(s.Cell(1, "cxGrid1DBTableView1DBColumn3"), Money(-25.5));
  // Empty money is an empty cell; empty totals count as 0 on both sides.
  EXPECT_EQ(s.Cell(2, "cxGrid1DBTableView1TOTALTREAT"), "");
  EXPECT_EQ(s.Cell(2, "cxGrid1DBTableView1TOTALPAY"), "");
  EXPECT_EQ(s.Cell(2, "cxGrid1DBTableView1DBColumn3"), Money(0.0));

  const int balanced = s.Column("cxGrid1DBTableView1DBColumn2");
  // Alpha and Café paid exactly what was due and Gamma has neither figure, so these three are
  // ticked. Beta paid nothing of 25.5 and Delta paid 7.5 for 5.
  const Qt::CheckState expected[] = {Qt::Checked, Qt::Unchecked, Qt::Checked, Qt::Unchecked,
                                     Qt::Checked};
  for (int r = 0; r < 5; ++r) {
    const QModelIndex cell = model->index(r, balanced);
    EXPECT_EQ(cell.data(Qt::CheckStateRole).value<Qt::CheckState>(), expected[r]) << r;
    // The tick is also given in words, the same "Yes" and "No" that the filter list and copied
    // text use.
    EXPECT_EQ(cell.data(Qt::ToolTipRole).toString(), expected[r] == Qt::Checked ? "Yes" : "No");
    EXPECT_FALSE(model->flags(cell) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable));
  }
  const auto align = [&](const char* column) {
    // The value may carry a vertical part as well, so only the horizontal bits are compared.
    return model->index(0, s.Column(column)).data(Qt::TextAlignmentRole).value<Qt::Alignment>() &
           Qt::AlignHorizontal_Mask;
  };
  EXPECT_EQ(align("cxGrid1DBTableView1NAME"), Qt::AlignLeft);
  EXPECT_EQ(align("cxGrid1DBTableView1NUMTREAT"), Qt::AlignRight);
  EXPECT_EQ(align("cxGrid1DBTableView1TOTALPAY"), Qt::AlignRight);
  // Captions: the field's label unless the column has its own.
  EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), "Health Company");
  EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), "\u00A3 Treatments");
  EXPECT_EQ(model->headerData(3, Qt::Horizontal).toString(), "# Payments");
  EXPECT_EQ(s.grid.Header()->sectionSize(0), 190);
  // Index 6 is the last of the seven columns, Balance; indexes follow the order given to
  // SetColumns, not the order of the query's fields.
  EXPECT_EQ(s.grid.Header()->sectionSize(6), 85);
}

// Tries each way in which a user could change data (click, double-click, keys) and then the model
// directly, and expects the query to stay as it was.
TEST(PaymentsGrid, ReadOnlyGridNeitherEditsNorDeletes) {
  Summary s(Summary::StandardRows());
  int doubleClicks = 0, confirmations = 0;
  s.grid.OnDoubleClick = [&] { ++doubleClicks; };
  // Counts the question and answers yes, so a grid that did ask would go on to delete, and the
  // record count would give it away.
  s.grid.ConfirmDelete = [&] { return ++confirmations, true; };
  s.query->Open();
  Show(s.grid);
  QTableView* view = s.grid.View();
  // Row 1 is Beta, whose box is unticked; a click that toggled it would leave it ticked.
  const QModelIndex check = view->model()->index(1, s.Column("cxGrid1DBTableView1DBColumn2"));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(check).center());
  EXPECT_EQ(s.query->RecNo(), 1);  // the click made the row current...
  EXPECT_EQ(check.data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);  // ...no tick
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(check).center());
  EXPECT_EQ(doubleClicks, 1);
  // Only the left button counts as a double-click, so the counter stays at 1.
  QTest::mouseDClick(view->viewport(), Qt::RightButton, {}, view->visualRect(check).center());
  EXPECT_EQ(doubleClicks, 1);
  EXPECT_EQ(view->indexWidget(view->currentIndex()), nullptr);  // no editor
  QTest::keyClick(view, Qt::Key_Delete, Qt::ControlModifier);
  QTest::keyClick(view, Qt::Key_F2);
  EXPECT_EQ(confirmations, 0);
  EXPECT_EQ(view->indexWidget(view->currentIndex()), nullptr);  // no editor
  EXPECT_EQ(s.query->RecordCount(), 5u);
  EXPECT_EQ(s.query->State(), mirolet::data::DataSetState::Browse);
  // Goes past the view and its edit triggers: the model itself has to refuse the write.
  EXPECT_FALSE(view->model()->setData(view->model()->index(0, 0), "X"));
  // No incremental search: typing a name's first letter does not jump to it.
  QTest::keyClicks(view, "G");
  // Had the typed letter been used for a search, Gamma in row 2 would now be current.
  EXPECT_EQ(s.query->RecNo(), 1);
  EXPECT_FALSE(s.grid.NavigatorButtonWidget(NavigatorButton::First)->isVisibleTo(&s.grid));
}

TEST(PaymentsGrid, FilterChangesRowsShownAndFooter) {
  Summary s(Summary::StandardRows());
  s.query->Open();
  const int name = s.Column("cxGrid1DBTableView1NAME");
  // The values come sorted, unlike the rows, where Gamma and Delta stand before Café.
  EXPECT_EQ(s.grid.ColumnFilterValues(name),
            (QStringList{"Alpha", "Beta", "Caf\u00E9", "Delta", "Gamma"}));
  s.grid.SetColumnFilter(name, "Beta");
  EXPECT_EQ(Names(s), QStringList{"Beta"});
  EXPECT_EQ(s.grid.FooterText("NUMTREAT"), "Count = 1");
  EXPECT_EQ(s.grid.FooterText("TOTALTREAT"), "Total = \u00A3" + Amount("25.50"));
  // Beta's payment is null, so there is nothing to add and the text is empty, while the balance
  // still has a figure.
  EXPECT_EQ(s.grid.FooterText("TOTALPAY"), "");
  EXPECT_EQ(s.grid.FooterText("Balance"), "-Balance = \u00A3" + Amount("25.50"));
  EXPECT_EQ(s.grid.FilterText(), "Health Company = 'Beta'");
  EXPECT_TRUE(s.grid.Header()->IsFiltered(name));
  EXPECT_TRUE(s.grid.FilterBox()->isVisibleTo(&s.grid));
  // The query never stays on a row the user cannot see.
  EXPECT_EQ(s.query->RecNo(), 1);
  s.grid.SetColumnFilter(name, std::nullopt);
  EXPECT_EQ(s.grid.RowCountShown(), 5);
  EXPECT_EQ(s.grid.FooterText("NUMTREAT"), "Count = 5");
  EXPECT_FALSE(s.grid.FilterBox()->isVisibleTo(&s.grid));
  EXPECT_FALSE(s.grid.Header()->IsFiltered(name));
  // Removing the filter brings the rows back but does not return the query to Alpha.
  EXPECT_EQ(s.query->RecNo(), 1);
}

// Goes through the real list with mouse clicks: one filter, a second on top of it, one of them
// lifted, then all cleared.
TEST(PaymentsGrid, FilterListInTheHeaderFiltersAndClears) {
  Summary s(Summary::StandardRows());
  s.query->Open();
  Show(s.grid);
  FilterPopup* popup = OpenFilterList(s, "cxGrid1DBTableView1DBColumn2");
  ASSERT_NE(popup, nullptr);
  // A click on the filter button does not sort.
  EXPECT_EQ(s.grid.Header()->sortIndicatorSection(), -1);
  EXPECT_EQ(Entries(popup), (QStringList{"(All)", "No", "Yes"}));
  ClickEntry(popup, "Yes");
  // Waits for the row count instead of reading it straight after the click, as the choice may take
  // effect only when events run.
  ASSERT_TRUE(grid_test::ProcessUntil([&] { return s.grid.RowCountShown() == 3; }));
  EXPECT_EQ(Names(s), (QStringList{"Alpha", "Gamma", "Caf\u00E9"}));
  EXPECT_EQ(s.grid.FooterText("PAYCOUNT"), "Count = 3");
  // Alpha's 10.00 and Café's 1.00; Gamma is balanced too but has no amount.
  EXPECT_EQ(s.grid.FooterText("TOTALTREAT"), "Total = \u00A3" + Amount("11.00"));
  EXPECT_EQ(s.grid.FilterText(), "Balanced = 'Yes'");

  // Money lists its values as shown, empty cells as "(Blanks)"; filters combine.
  popup = OpenFilterList(s, "cxGrid1DBTableView1TOTALPAY");
  ASSERT_NE(popup, nullptr);
  // Only values of rows that pass the other column's filter are offered: Delta's 7.50 is missing
  // because Delta is not balanced.
  EXPECT_EQ(Entries(popup), (QStringList{"(All)", "(Blanks)", Money(1.0), Money(10.0)}));
  ClickEntry(popup, "(Blanks)");
  ASSERT_TRUE(grid_test::ProcessUntil([&] { return s.grid.RowCountShown() == 1; }));
  EXPECT_EQ(Names(s), QStringList{"Gamma"});
  EXPECT_EQ(s.grid.FooterText("TOTALPAY"), "");
  EXPECT_EQ(s.grid.FilterText(), "\u00A3 Payments is blank and Balanced = 'Yes'");

  popup = OpenFilterList(s, "cxGrid1DBTableView1DBColumn2");
  ASSERT_NE(popup, nullptr);
  ClickEntry(popup, "(All)");
  // "(All)" lifts this column's filter only. The blank payments filter still holds, which leaves
  // Beta and Gamma.
  ASSERT_TRUE(grid_test::ProcessUntil([&] { return s.grid.RowCountShown() == 2; }));
  // The filter bar's button clears every filter.
  QTest::mouseClick(s.grid.FilterBox()->ClearButton(), Qt::LeftButton);
  EXPECT_EQ(s.grid.RowCountShown(), 5);
  EXPECT_EQ(s.grid.FilterText(), "");
}

// Two counts, or two totals, read alike without the column they stand under.
TEST(PaymentsGrid, AScreenReaderReadsEachFooterTotalWithItsColumnsCaption) {
  Summary s(Summary::StandardRows());
  s.query->Open();
  Show(s.grid);
  const QString pounds = "\u00A3";
  const QStringList all = {
      "# Treatments: Count = 5",
      pounds + " Treatments: Total = " + pounds + Amount("41.50"),
      "# Payments: Count = 5",
      pounds + " Payments: Total = " + pounds + Amount("18.50"),
      "Balance: -Balance = " + pounds + Amount("23.00"),
  };
  // The expected names are in column order, and the helper sorts by position, so this also checks
  // that each total stands in its place.
  EXPECT_EQ(AccessibleNames(s.grid.Footer()), all);

  // The names follow the figures; a total with nothing to add up is not read at all.
  FilterPopup* popup = OpenFilterList(s, "cxGrid1DBTableView1NAME");
  ASSERT_NE(popup, nullptr);
  ClickEntry(popup, "Beta");
  ASSERT_TRUE(grid_test::ProcessUntil([&] { return s.grid.RowCountShown() == 1; }));
  const QStringList beta = {
      "# Treatments: Count = 1",
      pounds + " Treatments: Total = " + pounds + Amount("25.50"),
      "# Payments: Count = 1",
      "Balance: -Balance = " + pounds + Amount("25.50"),
  };
  EXPECT_EQ(AccessibleNames(s.grid.Footer()), beta);
}

TEST(PaymentsGrid, TheFilterBarsClearButtonIsNamedForAScreenReader) {
  Summary s(Summary::StandardRows());
  s.query->Open();
  Show(s.grid);
  FilterPopup* popup = OpenFilterList(s, "cxGrid1DBTableView1NAME");
  ASSERT_NE(popup, nullptr);
  ClickEntry(popup, "Beta");
  // The bar appears only while a filter is set, so its button can be reached once the choice has
  // taken effect.
  ASSERT_TRUE(grid_test::ProcessUntil([&] { return s.grid.FilterBox()->isVisible(); }));

  QToolButton* clear = s.grid.FilterBox()->ClearButton();
  QAccessibleInterface* button = QAccessible::queryAccessibleInterface(clear);
  EXPECT_EQ(button->role(), QAccessible::Button);
  EXPECT_EQ(button->text(QAccessible::Name), "Clear filter");
  EXPECT_EQ(clear->toolTip(), "Clear filter");
  // Pressed as a screen reader presses it.
  ASSERT_NE(button->actionInterface(), nullptr);
  // Runs the press through the accessibility interface, with no mouse event, so the button must
  // work without one.
  button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_TRUE(grid_test::ProcessUntil([&] { return s.grid.RowCountShown() == 5; }));
  EXPECT_EQ(s.grid.FilterText(), "");
}

// One column is sorted both ways, then another, and finally the sort is removed.
TEST(PaymentsGrid, HeaderClickSortsOnValues) {
  Summary s(Summary::StandardRows());
  s.query->Open();
  Show(s.grid);
  // Sorted as text the counts would run 1, 10, 100, 2, 3 and put Beta and Gamma ahead of Alpha.
  ClickHeader(s, "cxGrid1DBTableView1NUMTREAT");
  // Numerically (1, 2, 3, 10, 100), not as text.
  EXPECT_EQ(Names(s), (QStringList{"Caf\u00E9", "Alpha", "Delta", "Beta", "Gamma"}));
  ClickHeader(s, "cxGrid1DBTableView1NUMTREAT");
  EXPECT_EQ(Names(s), (QStringList{"Gamma", "Beta", "Delta", "Alpha", "Caf\u00E9"}));
  // Money by value, empty first.
  ClickHeader(s, "cxGrid1DBTableView1TOTALTREAT");
  // Gamma has no amount and leads; the others follow with 1, 5, 10 and 25.5.
  EXPECT_EQ(Names(s), (QStringList{"Gamma", "Caf\u00E9", "Delta", "Alpha", "Beta"}));
  // The current row is still the query's row, shown where it has gone.
  EXPECT_EQ(s.query->RecNo(), 0);
  EXPECT_EQ(s.grid.View()->currentIndex().row(), 3);
  // The footer covers the same rows in any order.
  EXPECT_EQ(s.grid.FooterText("TOTALTREAT"), "Total = \u00A3" + Amount("41.50"));
  // Ctrl+click goes back to the query's order.
  ClickHeader(s, "cxGrid1DBTableView1TOTALTREAT", Qt::ControlModifier);
  EXPECT_EQ(Names(s), (QStringList{"Alpha", "Beta", "Gamma", "Delta", "Caf\u00E9"}));
}

TEST(PaymentsGrid, CopyGivesSelectedRowsAsShownWithCaptions) {
  Summary s(Summary::StandardRows());
  s.query->Open();
  Show(s.grid);
  QTableView* view = s.grid.View();
  view->setFocus();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                    view->visualRect(view->model()->index(1, 0)).center());
  QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
  const QString header =
      "Health Company\t# Treatments\t\u00A3 Treatments\t# Payments\t\u00A3 "
      "Payments\tBalanced\tBalance\n";
  // The two tabs after the 0 enclose Beta's empty payments cell; an empty value keeps its place so
  // that the columns still line up when pasted.
  EXPECT_EQ(QApplication::clipboard()->text(),
            header + "Beta\t10\t" + Money(25.5) + "\t0\t\tNo\t" + Money(-25.5) + "\n");

  // Ctrl+A: every row, in the order shown and the columns as arranged.
  s.grid.SortByColumn(s.Column("cxGrid1DBTableView1NUMTREAT"), Qt::DescendingOrder);
  // moveSection takes visual positions, so this moves the last column to second place. The copied
  // text has to follow the screen, not the column indexes.
  s.grid.Header()->moveSection(6, 1);  // Balance second
  QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
  const QString text = QApplication::clipboard()->text();
  EXPECT_EQ(
      text.split('\n').value(0),
      "Health Company\tBalance\t# Treatments\t\u00A3 Treatments\t# Payments\t\u00A3 Payments\t"
      "Balanced");
  // Gamma has the highest count, 100, and so comes first in descending order, with both of its
  // money cells empty.
  EXPECT_EQ(text.split('\n').value(1), "Gamma\t" + Money(0.0) + "\t100\t\t0\t\tYes");
  EXPECT_EQ(text.split('\n').value(5),
            "Caf\u00E9\t" + Money(0.0) + "\t1\t" + Money(1.0) + "\t1\t" + Money(1.0) + "\tYes");
  EXPECT_EQ(text.split('\n').size(), 7);  // header, five rows, the last line's end
  // The current row is still one row.
  EXPECT_EQ(s.query->RecNo(), 1);
}

TEST(PaymentsGrid, FooterCellsFollowTheirColumns) {
  Summary s(Summary::StandardRows());
  s.query->Open();
  s.grid.resize(600, 300);  // narrower than the columns: they scroll sideways
  Show(s.grid);
  FooterBar* footer = s.grid.Footer();
  QHeaderView* header = s.grid.Header();
  // Both helpers give screen coordinates, so positions inside two different widgets can be
  // compared.
  auto footerX = [&](int column) {
    return footer->mapToGlobal(footer->CellRect(column).topLeft()).x();
  };
  // A footer cell is drawn one pixel inside its column on either side. That is the 1 added here
  // and the 2 taken off the width below: a column of 173 has a cell of 171.
  auto headerX = [&](int column) {
    return header->viewport()->mapToGlobal(QPoint(header->sectionViewportPosition(column), 0)).x() +
           1;
  };
  auto widthsMatch = [&](int column) {
    return footer->CellRect(column).width() == header->sectionSize(column) - 2;
  };
  const int treat = s.Column("cxGrid1DBTableView1TOTALTREAT");
  const int balance = s.Column("cxGrid1DBTableView1DBColumn3");
  EXPECT_EQ(footerX(treat), headerX(treat));
  // Widening the first column from 190 to 250 pushes the later ones 60 to the right, and the
  // footer has to move along with the header.
  header->resizeSection(0, 250);
  EXPECT_EQ(footerX(treat), headerX(treat));
  // The column's present visual position is looked up first, because moveSection does not take
  // logical indexes.
  header->moveSection(header->visualIndex(balance), 0);
  EXPECT_EQ(footerX(balance), headerX(balance));
  EXPECT_EQ(footerX(treat), headerX(treat));
  s.grid.View()->horizontalScrollBar()->setValue(120);
  EXPECT_EQ(footerX(treat), headerX(treat));
  EXPECT_TRUE(widthsMatch(treat));
}

TEST(PaymentsGrid, FooterTextCutShortReadsInFullAsATooltip) {
  Summary s(Summary::StandardRows());
  s.query->Open();
  Show(s.grid);
  FooterBar* footer = s.grid.Footer();
  const int treat = s.Column("cxGrid1DBTableView1TOTALTREAT");
  // At 40 pixels, down from 173, the total no longer fits, which is what makes the footer offer
  // its text as a tooltip.
  s.grid.Header()->resizeSection(treat, 40);
  // Sends the tooltip event straight to the footer, so the test neither moves the pointer nor
  // waits for the hover delay.
  auto hoverAt = [&](const QPoint& point) {
    QHelpEvent help(QEvent::ToolTip, point, footer->mapToGlobal(point));
    QApplication::sendEvent(footer, &help);
  };
  hoverAt(footer->CellRect(treat).center());
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), s.grid.FooterText("TOTALTREAT"));
  // Between the cells (under "Health Company", which has no summary) there is nothing to show.
  hoverAt(QPoint(footer->CellRect(s.Column("cxGrid1DBTableView1NAME")).center()));
  EXPECT_EQ(footer->ColumnAt(footer->CellRect(s.Column("cxGrid1DBTableView1NAME")).center()), -1);
  // Qt takes a tooltip down after a short delay.
  EXPECT_TRUE(grid_test::ProcessUntil([] { return !QToolTip::isVisible(); }));
}

TEST(PaymentsGrid, StyleSheetIsTheDevExpressOne) {
  const GridStyleSheet& sheet = GridTableViewStyleSheetDevExpress();
  EXPECT_EQ(sheet.caption, "DevExpress");
  // In this table an empty text or bold means that the style must leave it unset, not that it is
  // not checked. The style is held by reference, which works because the sheet outlives the table.
  struct Expect {
    const GridStyle& style;
    QColor fill;
    std::optional<QColor> text;
    std::optional<bool> bold;
  };
  const QColor steel(164, 196, 235), pale(217, 234, 247), cream(255, 255, 225), blue(49, 106, 197),
      gold(254, 213, 71), grey(241, 239, 226), black(0, 0, 0), white(255, 255, 255),
      navy(0, 0, 128);
  const Expect table[] = {
      {sheet.Background, steel, std::nullopt, std::nullopt},
      {sheet.Content, pale, black, false},
      {sheet.ContentEven, pale, black, false},
      {sheet.ContentOdd, pale, black, false},
      {sheet.Inactive, steel, std::nullopt, std::nullopt},
      {sheet.IncSearch, gold, black, std::nullopt},
      {sheet.Selection, blue, white, std::nullopt},
      {sheet.FilterBox, cream, black, std::nullopt},
      {sheet.Footer, cream, navy, true},
      {sheet.Group, grey, std::nullopt, std::nullopt},
      {sheet.GroupByBox, gold, black, std::nullopt},
      {sheet.Header, blue, white, true},
      {sheet.Indicator, steel, std::nullopt, std::nullopt},
      {sheet.Preview, cream, navy, true},
  };
  for (const Expect& e : table) {
    // Stops the test if the colour is missing, since the next line dereferences it.
    ASSERT_TRUE(e.style.color.has_value());
    EXPECT_EQ(*e.style.color, e.fill) << e.fill.name().toStdString();
    EXPECT_EQ(e.style.textColor, e.text) << e.fill.name().toStdString();
    // A font must be there exactly when a bold setting is expected, so a style with an unexpected
    // font fails too.
    EXPECT_EQ(e.style.font.has_value(), e.bold.has_value());
    if (e.style.font) {
      EXPECT_EQ(e.style.font->pixelSize(), 11);
      EXPECT_EQ(e.style.font->bold(), *e.bold);
      EXPECT_EQ(e.style.font->styleHint(), QFont::SansSerif);
    }
  }
  // The number holds red in its lowest byte, then green, then blue: 164 + 196 * 256 + 235 * 65536
  // = 15451300.
  EXPECT_EQ(ColorFromNumber(15451300), steel);
  EXPECT_EQ(ColorFromNumber(4707838), gold);
  // Defined once: every grid gets the same object.
  EXPECT_EQ(&GridTableViewStyleSheetDevExpress(), &sheet);
}

// Reads single pixels from rendered widgets to check that the sheet's colours are really painted,
// not just stored.
TEST(PaymentsGrid, StylesReachTheScreen) {
  Summary s(Summary::StandardRows());
  s.query->Open();
  auto* other = new QLineEdit(&s.grid);  // somewhere else to put the focus
  other->setGeometry(900, 0, 60, 20);
  s.grid.show();
  s.grid.activateWindow();
  // A widget gets keyboard focus only in an active window, and the colour of the selected row
  // depends on that focus.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&s.grid));
  QTableView* view = s.grid.View();
  view->setFocus();
  ASSERT_TRUE(grid_test::ProcessUntil([&] { return view->hasFocus(); }));
  const int nameColumn = s.Column("cxGrid1DBTableView1NAME");
  // A spot of a cell that no text reaches: the right end of the name column.
  auto spot = [&](int row) {
    const QRect cell = view->visualRect(view->model()->index(row, nameColumn));
    return QPoint(cell.right() - 4, cell.center().y());
  };
  // Renders the widget anew on each call, so it picks up a change of focus made between two
  // checks.
  auto pixel = [&](QWidget* w, QPoint at) { return w->grab().toImage().pixelColor(at); };

  EXPECT_EQ(pixel(view->viewport(), spot(0)), QColor(49, 106, 197));   // selected, focused
  EXPECT_EQ(pixel(view->viewport(), spot(1)), QColor(217, 234, 247));  // content
  // Even and odd rows have the same fill in this sheet, so neighbouring rows must match.
  EXPECT_EQ(pixel(view->viewport(), spot(2)), QColor(217, 234, 247));
  const QRect last = view->visualRect(view->model()->index(4, nameColumn));
  // Twenty pixels below the last row there are no cells, so the grid's background shows.
  EXPECT_EQ(pixel(view->viewport(), QPoint(10, last.bottom() + 20)), QColor(164, 196, 235));
  FilterHeaderView* header = s.grid.Header();
  // The spot lies near the top and 30 pixels from the right, so that it meets the header's fill
  // rather than its caption.
  EXPECT_EQ(pixel(header->viewport(), QPoint(header->sectionSize(0) - 30, 3)),
            QColor(49, 106, 197));
  FooterBar* footer = s.grid.Footer();
  EXPECT_EQ(pixel(footer, QPoint(20, footer->height() / 2)), QColor(255, 255, 225));
  EXPECT_EQ(header->font().pixelSize(), 11);
  EXPECT_TRUE(header->font().bold());
  EXPECT_TRUE(footer->font().bold());
  EXPECT_EQ(view->font().pixelSize(), 11);

  // Without the focus the selected row takes the inactive style.
  other->setFocus();
  ASSERT_TRUE(grid_test::ProcessUntil([&] { return other->hasFocus(); }));
  // The row is still selected; only the focus has gone, and the blue gives way to the inactive
  // fill.
  EXPECT_EQ(pixel(view->viewport(), spot(0)), QColor(164, 196, 235));
}

// Takes the two lifetimes in both orders: the query destroyed under a live grid, then a grid
// detached and destroyed while the query stays in use.
TEST(PaymentsGrid, QueryMayGoBeforeTheGrid) {
  // As in a window whose query member is destroyed before its child widgets.
  mirolet::testing::TestDatabase practice("gridlife");
  auto db = practice.Connect();
  mirolet::data::Transaction transaction(*db);
  auto query = std::make_unique<mirolet::data::Query>(*db, transaction, "IBQuery1");
  // rdb$database is a Firebird system table with a single row, which gives a one-row result
  // without creating a table.
  query->SetSQL("select 1 as ONE from rdb$database");
  auto grid = std::make_unique<DataGrid>();
  grid->SetColumns({{.name = "One", .fieldName = "ONE", .kind = ColumnKind::Number}});
  grid->SetDataSet(query.get());
  query->Open();
  EXPECT_EQ(grid->RowCountShown(), 1);
  // The grid is still bound at this point, so it has to let go of the query by itself; destroying
  // it next would otherwise reach a query that is gone.
  query.reset();
  grid.reset();
  // And a grid detached first leaves nothing behind in a query that goes on.
  query = std::make_unique<mirolet::data::Query>(*db, transaction, "IBQuery1");
  query->SetSQL("select 1 as ONE from rdb$database");
  grid = std::make_unique<DataGrid>();
  grid->SetDataSet(query.get());
  grid->SetDataSet(nullptr);
  grid.reset();
  // Opening and closing make the query notify whatever is attached, so a tie left to the destroyed
  // grid would show here.
  query->Open();
  query->Close();
}
