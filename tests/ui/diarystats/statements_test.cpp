// What the diary statistics tool's windows send to the server, compared line by line with the
// statements kept in the tests, and the details window's refresh run against the server.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDate>
#include <QLocale>
#include <QTableView>
#include <QTest>

#include "diary_fixture.h"
#include "diarystats/diarydetails.h"
#include "diarystats/main.h"
#include "grid/grid_style.h"
#include "grid/navigator_bar.h"
#include "support/login_driver.h"
#include "support/practice_statements.h"
#include "support/ui_test_support.h"

using namespace mirolet;
using diarystats::TfrmDiaryDetails;

namespace {

// One executed statement: its SQL text and its values in the order they were passed, which is why
// the tests can check them by position.
struct Sent {
  std::string sql;
  std::vector<data::Value> values;
};

// Keeps every statement a query sends, with its values.
void Record(data::Query& query, std::vector<Sent>& sent) {
  // The handler keeps a reference to the vector, so the vector must exist whenever the query
  // executes.
  query.OnExecute = [&sent](const std::string& sql, const std::vector<data::Value>& values) {
    sent.push_back({sql, values});
  };
}

TEST(DiaryStatements, TheSummarySendsItsStatementAsWritten) {
  auto practice = test::MakeDiaryPractice("statements-summary");
  diarystats::TfrmMain window;
  // This test creates the window directly, without the main window fixture, so it sets the global
  // pointer itself.
  diarystats::frmMain = &window;
  std::vector<Sent> sent;
  Record(window.IBQuery1, sent);
  window.showMaximized();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  test::LoginInput input;
  input.practice = QString::fromStdString(practice->Path());
  auto answered = test::AnswerNextLogin(input);
  window.LogIn1->trigger();
  ASSERT_TRUE(*answered);
  // Logging in sends one statement through this query, the summary, and it takes no parameters.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].sql, practice::kPatientActivity);
  EXPECT_TRUE(sent[0].values.empty());
  EXPECT_EQ(window.cxGrid1->RowCountShown(), 2);
  window.IBDatabase1.SetConnected(false);
}

// Opens the details window for account 301 on a new practice for each test. After SetUp, sent_
// already holds the list's first select, so tests that look at later statements clear it.
class DetailsStatements : public ::testing::Test {
 protected:
  void SetUp() override {
    practice_ = test::MakeDiaryPractice("statements-details");
    db_ = practice_->Connect();
    details_ = std::make_unique<TfrmDiaryDetails>(*db_, grid::GridTableViewStyleSheetDevExpress());
    details_->PatientAccount = 301;
    // Recording starts before the window is shown, because the list is read once the window is
    // active and that select would otherwise be missed.
    Record(details_->PatAppts, sent_);
    ASSERT_TRUE(test::ShowActive(*details_));
  }
  void TearDown() override {
    // Reverse order of creation: the window works on the connection, and the connection on the
    // practice's database.
    details_.reset();
    db_.reset();
    practice_.reset();
  }

  // The row of the list that holds the appointment, or -1.
  long RowOf(int activityId) {
    // Looks values up by row number, so the query's current row stays where it is until the caller
    // moves it.
    data::Query& q = details_->PatAppts;
    const data::Field& id = q.FieldByName("ACTIVITYID");
    for (std::size_t row = 0; row < q.RecordCount(); ++row)
      if (std::get<std::int64_t>(id.ValueAt(row)) == activityId) return static_cast<long>(row);
    return -1;
  }

  void Press(grid::NavigatorButton which) {
    QTest::mouseClick(details_->cxGrid1->NavigatorButtonWidget(which), Qt::LeftButton);
  }

  // The current row's cell in a column, as the grid shows it.
  std::string Shown(const char* column) {
    const grid::DataGrid& grid = *details_->cxGrid1;
    // Goes through the view's model and not the query, so a grid that failed to follow a changed
    // field would be noticed.
    const QModelIndex current = grid.View()->currentIndex();
    return grid.View()
        ->model()
        ->index(current.row(), grid.ColumnIndex(column))
        .data()
        .toString()
        .toStdString();
  }

  std::unique_ptr<mirolet::testing::TestDatabase> practice_;
  std::unique_ptr<data::Database> db_;
  std::unique_ptr<TfrmDiaryDetails> details_;
  std::vector<Sent> sent_;
};

TEST_F(DetailsStatements, TheSelectAndTheUpdateStatementsAreAsWritten) {
  // This is the select sent during SetUp, with the window's PatientAccount, 301, as its one value.
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(sent_[0].sql, practice::kDiarySelect);
  EXPECT_EQ(sent_[0].values, std::vector<data::Value>{std::int64_t{301}});
  const data::UpdateSql* update = details_->PatAppts.UpdateObject;
  ASSERT_NE(update, nullptr);
  EXPECT_EQ(update->ModifySQL, practice::kDiaryModify);
  EXPECT_EQ(update->InsertSQL, practice::kDiaryInsert);
  EXPECT_EQ(update->DeleteSQL, practice::kDiaryDelete);
  EXPECT_EQ(update->RefreshSQL, practice::kDiaryRefresh);
}

TEST_F(DetailsStatements, APostAndADeleteSendTheirStatements) {
  sent_.clear();
  // Starts from appointment 2, stored as 10:00 to 10:30 with the subject Filling. The new subject
  // is sent along with the unchanged times, and the id that selects the row comes last, at index
  // 4.
  details_->PatAppts.MoveTo(RowOf(2));
  details_->PatAppts.Edit();
  details_->PatAppts.FieldByName("SUBJECT").SetValue(std::string("Crown"));
  Press(grid::NavigatorButton::Post);
  ASSERT_EQ(sent_.size(), 2u) << "the modify, then the list read again";
  EXPECT_EQ(sent_[0].sql, practice::kDiaryModify);
  ASSERT_EQ(sent_[0].values.size(), 5u);
  EXPECT_EQ(sent_[0].values[0], data::Value(std::string("10:30")));  // ENDTIME
  EXPECT_EQ(sent_[0].values[2], data::Value(std::string("10:00")));  // STARTTIME
  EXPECT_EQ(sent_[0].values[3], data::Value(std::string("Crown")));  // SUBJECT
  EXPECT_EQ(sent_[0].values[4], data::Value(std::int64_t{2}));       // OLD_ACTIVITYID
  EXPECT_EQ(sent_[1].sql, practice::kDiarySelect);

  sent_.clear();
  details_->PatAppts.MoveTo(RowOf(3));
  Press(grid::NavigatorButton::Delete);
  ASSERT_EQ(sent_.size(), 2u) << "the delete, then the list read again";
  EXPECT_EQ(sent_[0].sql, practice::kDiaryDelete);
  EXPECT_EQ(sent_[0].values, std::vector<data::Value>{std::int64_t{3}});
  // Read through a separate connection, so the delete must have been committed and not merely
  // removed from the list.
  EXPECT_EQ(test::StoredSubject(*practice_, 3), "(gone)");
}

TEST_F(DetailsStatements, TheNavigatorsRefreshReadsTheRowAgainFromTheServer) {
  details_->PatAppts.MoveTo(RowOf(2));
  ASSERT_EQ(Shown("cxGrid1DBTableView1SUBJECT"), "Filling");
  // Another connection changes the appointment and commits.
  practice_->Execute(
      "update DIARYTWO set SUBJECT = 'Changed elsewhere', STARTTIME = '14:00', "
      "ENDTIME = '14:45', STARTDATE = current_date + 3 where ACTIVITYID = 2");
  EXPECT_EQ(Shown("cxGrid1DBTableView1SUBJECT"), "Filling") << "nothing is read by itself";

  // Drops the select from SetUp, so what remains is what the Refresh button sends.
  sent_.clear();
  Press(grid::NavigatorButton::Refresh);
  ASSERT_EQ(sent_.size(), 1u) << "the refresh alone; the list is not read again";
  EXPECT_EQ(sent_[0].sql, practice::kDiaryRefresh);
  EXPECT_EQ(sent_[0].values, std::vector<data::Value>{std::int64_t{2}});

  EXPECT_EQ(details_->PatAppts.FieldByName("ACTIVITYID").AsInteger(), 2) << "the same row";
  EXPECT_EQ(details_->PatAppts.FieldByName("SUBJECT").AsString(), "Changed elsewhere");
  EXPECT_EQ(Shown("cxGrid1DBTableView1SUBJECT"), "Changed elsewhere");
  EXPECT_EQ(Shown("cxGrid1DBTableView1STARTTIME"), "14:00");
  EXPECT_EQ(Shown("cxGrid1DBTableView1ENDTIME"), "14:45");
  // The date moved from five days ago to three days ahead, and the cell is expected in the system
  // locale's short format.
  EXPECT_EQ(Shown("cxGrid1DBTableView1STARTDATE"),
            QLocale::system()
                .toString(QDate::currentDate().addDays(3), QLocale::ShortFormat)
                .toStdString());
  EXPECT_EQ(details_->PatAppts.FieldByName("ACCOUNT").AsInteger(), 301);
  // The list holds all four of the account's appointments, including the future one that the
  // summary leaves out; refreshing one row neither adds nor drops any.
  EXPECT_EQ(details_->PatAppts.RecordCount(), 4u);
  EXPECT_EQ(details_->PatAppts.State(), data::DataSetState::Browse);
}

}  // namespace
