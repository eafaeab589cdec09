// A grid whose query deletes a row and stays open (no reading anew after the delete): the
// views lose that one row and keep everything else, and the footer follows what changed.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <memory>

#include "data/database.h"
#include "data/query.h"
#include "data/transaction.h"
#include "grid/data_grid.h"
#include "grid/filter_header.h"
#include "support/qt_printers.h"
#include "support/test_database.h"

using namespace mirolet;
using namespace mirolet::grid;

namespace {

// Six appointments of one account, each with a fee; the grid shows them with a count and a
// sum of the fees in its footer.
struct Fees {
  // Members are destroyed in reverse order, so the grid goes before the query, and the query
  // before the transaction and the database it was built on. Keep the declarations in this order.
  mirolet::testing::TestDatabase practice{"gridrows"};
  std::unique_ptr<data::Database> db;
  std::unique_ptr<data::Transaction> transaction;
  std::unique_ptr<data::Query> query;
  data::UpdateSql update;
  DataGrid grid;
  std::vector<std::string> errors;

  Fees() {
    practice.Execute(
        "create table FEE (ID integer not null primary key, KIND varchar(10), AMOUNT integer)");
    // The amounts add up to 500 (10 + 60 + 20 + 300 + 30 + 80), the figure every expected total
    // starts from. The three Check rows are 1, 3 and 5.
    const char* rows[] = {"(1, 'Check', 10)",  "(2, 'Filling', 60)", "(3, 'Check', 20)",
                          "(4, 'Crown', 300)", "(5, 'Check', 30)",   "(6, 'Filling', 80)"};
    for (const char* row : rows) practice.Execute(std::string("insert into FEE values ") + row);
    db = practice.Connect();
    transaction = std::make_unique<data::Transaction>(*db);
    query = std::make_unique<data::Query>(*db, *transaction, "IBQuery1");
    query->SetSQL("select ID, KIND, AMOUNT from FEE order by ID");
    query->AddField({.name = "ID", .type = data::FieldType::Integer});
    query->AddField({.name = "KIND", .size = 10});
    query->AddField({.name = "AMOUNT", .type = data::FieldType::Integer});
    update.ModifySQL = "update FEE set KIND = :KIND, AMOUNT = :AMOUNT where ID = :OLD_ID";
    update.DeleteSQL = "delete from FEE where ID = :OLD_ID";
    query->UpdateObject = &update;
    grid.SetColumns({
        {.name = "Id", .fieldName = "ID", .caption = "Id", .width = 60, .kind = ColumnKind::Number},
        {.name = "Kind", .fieldName = "KIND", .caption = "Kind", .width = 120},
        {.name = "Amount",
         .fieldName = "AMOUNT",
         .caption = "Amount",
         .width = 100,
         .kind = ColumnKind::Number},
    });
    // Keyed by field name, while Column() looks up the grid's own column names. The 0 in each
    // pattern is where the figure goes: six rows read "Count = 6".
    grid.SetFooter({
        {"ID", SummaryKind::Count, "Count = 0"},
        {"AMOUNT", SummaryKind::Sum, "Total = 0"},
    });
    grid.SetEditable(true);
    grid.SetNavigatorVisible(true);
    // Errors the grid reports are collected here for a test to look at. The handler holds this
    // object's address, so a Fees must stay where it was built.
    grid.OnError = [this](const std::exception& e) { errors.emplace_back(e.what()); };
    // The grid is attached while the query is still closed, and gets its rows from the Open below.
    grid.SetDataSet(query.get());
    grid.resize(500, 300);
    query->Open();
  }
  // Detaches the grid while the query and the error list still exist, before any member is
  // destroyed.
  ~Fees() { grid.SetDataSet(nullptr); }

  int Column(const char* name) const { return grid.ColumnIndex(QString::fromLatin1(name)); }
  // The ids in the order the view shows them.
  std::vector<int> IdsShown() const {
    // Reads the view's own model, so the rows come sorted and filtered as on screen, not in the
    // query's order.
    std::vector<int> ids;
    const QAbstractItemModel* model = grid.View()->model();
    for (int r = 0; r < model->rowCount(); ++r)
      ids.push_back(model->index(r, Column("Id")).data().toInt());
    return ids;
  }
  int CurrentIdShown() const {
    const QModelIndex current = grid.View()->currentIndex();
    // -1 stands for no current row, as when the filter hides the row the query is on.
    return current.isValid()
               ? grid.View()->model()->index(current.row(), Column("Id")).data().toInt()
               : -1;
  }
  std::vector<int> SelectedIdsShown() const {
    std::vector<int> ids;
    const QAbstractItemModel* model = grid.View()->model();
    // selectedRows lists only rows selected across all their columns, so a single selected cell
    // would not count.
    for (const QModelIndex& row : grid.View()->selectionModel()->selectedRows())
      ids.push_back(model->index(row.row(), Column("Id")).data().toInt());
    return ids;
  }
};

// A failed assertion here ends only this helper; the calling test carries on.
void Show(QWidget& w) {
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
}

}  // namespace

TEST(RowRemoval, ADeleteRemovesItsRowAndKeepsTheSortAndTheFilter) {
  // Each case: how the view is arranged, the appointment deleted, and what it shows after.
  struct Case {
    const char* name;
    bool sortByAmountDescending;
    bool filterChecks;
    int deleted;
    std::vector<int> shownBefore;
    std::vector<int> shownAfter;
    // With 2 deleted from the sorted view this is 3, although 5 is the next row on screen. When
    // the last row goes nothing follows it, so the query falls back to 5.
    int currentAfter;  // the row after the deleted one, in the query's order
    const char* count;
    const char* total;
  } cases[] = {
      {"plain",
       false,
       false,
       3,
       {1, 2, 3, 4, 5, 6},
       {1, 2, 4, 5, 6},
       4,
       "Count = 5",
       "Total = 480"},
      {"sorted",
       true,
       false,
       2,
       {4, 6, 2, 5, 3, 1},
       {4, 6, 5, 3, 1},
       3,
       "Count = 5",
       "Total = 440"},
      {"filtered", false, true, 3, {1, 3, 5}, {1, 5}, 4, "Count = 2", "Total = 40"},
      {"last row",
       false,
       false,
       6,
       {1, 2, 3, 4, 5, 6},
       {1, 2, 3, 4, 5},
       5,
       "Count = 5",
       "Total = 420"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fixture for each case, so one case's delete, sort or filter does not reach the next.
    Fees f;
    Show(f.grid);
    if (c.sortByAmountDescending) f.grid.SortByColumn(f.Column("Amount"), Qt::DescendingOrder);
    if (c.filterChecks) f.grid.SetColumnFilter(f.Column("Kind"), QString("Check"));
    ASSERT_EQ(f.IdsShown(), c.shownBefore);
    // Moving the query moves the view's current row with it; the assertion below makes sure of
    // that before Delete is clicked.
    ASSERT_TRUE(f.query->Locate("ID", c.deleted));
    ASSERT_EQ(f.CurrentIdShown(), c.deleted);

    // The spies start after the sort and the filter are set, so they count only what the delete
    // causes.
    QSignalSpy viewResets(f.grid.View()->model(), &QAbstractItemModel::modelReset);
    QSignalSpy viewRemovals(f.grid.View()->model(), &QAbstractItemModel::rowsRemoved);
    QTest::mouseClick(f.grid.NavigatorButtonWidget(NavigatorButton::Delete), Qt::LeftButton);
    EXPECT_TRUE(f.errors.empty()) << f.errors.front();

    EXPECT_EQ(viewResets.count(), 0) << "a delete takes one row away, it does not start over";
    ASSERT_EQ(viewRemovals.count(), 1);
    EXPECT_EQ(f.IdsShown(), c.shownAfter) << "the sort and the filter stay";
    // Qt gives -1 as the sort indicator's section when no column is sorted.
    EXPECT_EQ(f.grid.Header()->sortIndicatorSection(),
              c.sortByAmountDescending ? f.Column("Amount") : -1);
    EXPECT_EQ(f.grid.ColumnFilter(f.Column("Kind")).has_value(), c.filterChecks);
    EXPECT_EQ(f.query->FieldByName("ID").AsInteger(), c.currentAfter);
    // Row 4 is the Crown, which the Check filter leaves out. The plain case also ends on 4, but
    // unfiltered, so there the view must show it.
    if (c.filterChecks && c.currentAfter == 4) {
      EXPECT_EQ(f.CurrentIdShown(), -1) << "the query's row is one the filter hides";
    } else {
      EXPECT_EQ(f.CurrentIdShown(), c.currentAfter) << "the view shows the query's row";
      EXPECT_EQ(f.SelectedIdsShown(), std::vector<int>{c.currentAfter});
    }
    // The footer counts and sums only the rows the filter leaves: 1 and 5 give 2 rows and 10 + 30
    // = 40.
    EXPECT_EQ(f.grid.FooterText("ID"), c.count);
    EXPECT_EQ(f.grid.FooterText("AMOUNT"), c.total);
  }
}

TEST(RowRemoval, AnEditedCellChangesOnlyWhatItsColumnSums) {
  Fees f;
  Show(f.grid);
  ASSERT_EQ(f.grid.FooterText("AMOUNT"), "Total = 500");
  // Listening starts before Locate, so the single change expected below also means that moving to
  // the row and starting the edit signal none.
  QSignalSpy changes(f.grid.View()->model(), &QAbstractItemModel::dataChanged);
  f.query->Locate("ID", 4);
  f.query->Edit();
  f.query->FieldByName("AMOUNT").SetValue(std::int64_t{250});
  ASSERT_EQ(changes.count(), 1);
  const QModelIndex topLeft = changes.at(0).at(0).value<QModelIndex>();
  const QModelIndex bottomRight = changes.at(0).at(1).value<QModelIndex>();
  EXPECT_EQ(topLeft.column(), f.Column("Amount")) << "the one cell that changed";
  EXPECT_EQ(bottomRight.column(), f.Column("Amount"));
  // 500 - 300 + 250 = 450, though the edit has not been posted.
  EXPECT_EQ(f.grid.FooterText("AMOUNT"), "Total = 450") << "the row being edited counts as typed";
  EXPECT_EQ(f.grid.FooterText("ID"), "Count = 6");
  // Cancel drops the typed 250, so the row counts as 300 again and the total returns to 500.
  f.query->Cancel();
  EXPECT_EQ(f.grid.FooterText("AMOUNT"), "Total = 500");
}
