// The diary details window against the real server: every change written, committed and read
// again, nothing lost.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QWindow>

#include "diary_fixture.h"
#include "diarystats/diarydetails.h"
#include "grid/grid_style.h"
#include "grid/navigator_bar.h"
#include "support/grid_input.h"
#include "support/read_committed.h"
#include "support/ui_test_support.h"

using namespace mirolet;
using diarystats::TfrmDiaryDetails;
using grid::NavigatorButton;
using test::AnswerNextMessageBox;

namespace {

using mirolet::testing::kReadCommittedByHand;
// Drives the window over a practice database made afresh for each DiaryDetails test. A change goes
// from the cell editor or a field into PatAppts, Post or the delete sends it within PatTrans, and
// success commits it and reads the list again. The tests watch this from three sides: the
// statements PatAppts ran, the state and current row of PatAppts, and the subject that
// StoredSubject finds in the database. Show() has to come before a row is looked up, because the
// list is empty until then. The last test uses a database that was never connected.
const QString kSubjectColumn = "cxGrid1DBTableView1SUBJECT";

// Works out the title of the default error display, so the expected title follows the test
// program's file name.
QString ProgramTitle() {
  return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

// One statement PatAppts ran, with its parameter values in the order they are bound. The tests
// pick values by position: in the modify, index 3 is the subject and index 4 the appointment's
// number.
struct Statement {
  std::string sql;
  std::vector<data::Value> values;
};

class DiaryDetails : public ::testing::Test {
 protected:
  // The window works on a reference to the connection, so the connection is made first. The
  // account and the recorder are set before the window is shown, since showing it runs the first
  // query, with 301 as its one value.
  void SetUp() override {
    practice_ = test::MakeDiaryPractice("details");
    db_ = practice_->Connect();
    details_ = std::make_unique<TfrmDiaryDetails>(*db_, grid::GridTableViewStyleSheetDevExpress());
    details_->PatientAccount = 301;
    details_->PatAppts.OnExecute = [this](const std::string& sql,
                                          const std::vector<data::Value>& values) {
      statements_.push_back({sql, values});
    };
  }
  // The reverse of SetUp: the window goes while its connection still exists, and the connection
  // before its database.
  void TearDown() override {
    details_.reset();
    db_.reset();
    practice_.reset();
  }

  // A failed assertion here leaves only this helper, not the test that called it.
  void Show() {
    // The list is read once the window is up and active.
    ASSERT_TRUE(test::ShowActive(*details_));
  }

  // The row of the list that holds the appointment, or -1.
  long RowOf(int activityId) {
    // Values are read by row number, so the current row does not move and an edit in progress is
    // left alone. A row number holds only until the list is read again. A number held as any type
    // but a 64-bit integer makes std::get throw.
    data::Query& q = details_->PatAppts;
    const data::Field& id = q.FieldByName("ACTIVITYID");
    for (std::size_t row = 0; row < q.RecordCount(); ++row)
      if (std::get<std::int64_t>(id.ValueAt(row)) == activityId) return static_cast<long>(row);
    return -1;
  }

  std::unique_ptr<mirolet::testing::TestDatabase> practice_;
  std::unique_ptr<data::Database> db_;
  std::unique_ptr<TfrmDiaryDetails> details_;
  // Left to the order of the members, this would be destroyed before the window whose OnExecute
  // writes to it; TearDown ends the window earlier.
  std::vector<Statement> statements_;
};

}  // namespace

TEST_F(DiaryDetails, ShowsTheAccountsAppointmentsPastAndFuture) {
  Show();
  EXPECT_EQ(details_->windowTitle(), "Diary Details");
  EXPECT_EQ(details_->PatAppts.RecordCount(), 4u);
  EXPECT_TRUE(details_->PatTrans.InTransaction());
  ASSERT_EQ(statements_.size(), 1u);
  EXPECT_EQ(statements_[0].values, std::vector<data::Value>{std::int64_t{301}});
  EXPECT_EQ(details_->CurrentActivityID, details_->PatAppts.FieldByName("ACTIVITYID").AsInteger())
      << "the first row is current and remembered";
}

TEST_F(DiaryDetails, APostedEditIsWrittenCommittedAndReadAgainWithTheRowCurrent) {
  Show();
  // Drops the opening query, so that index 0 below is the modify.
  statements_.clear();
  // Typed into the Subject cell, as a user would, then posted with the navigator.
  QTableView* view = details_->cxGrid1->View();
  const int subject = details_->cxGrid1->ColumnIndex("cxGrid1DBTableView1SUBJECT");
  const QModelIndex cell = view->model()->index(static_cast<int>(RowOf(3)), subject);
  view->setCurrentIndex(cell);
  view->edit(cell);
  auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(cell));
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, "Review, Caf");
  editor->insert(QString::fromUtf8("é £"));  // what a keyboard layout would type
  details_->cxGrid1->NavigatorButtonWidget(grid::NavigatorButton::Post)->click();
  ASSERT_EQ(statements_.size(), 2u) << "one modify, then one new reading";
  EXPECT_EQ(statements_[0].sql, diarystats::kDiaryModifySql);
  ASSERT_EQ(statements_[0].values.size(), 5u);
  // The text reaches the statement in a single-byte set: é is E9 and £ is A3, where UTF-8 would
  // have C3 A9 and C2 A3.
  EXPECT_EQ(statements_[0].values[3], data::Value(std::string("Review, Caf\xE9 \xA3")));
  EXPECT_EQ(statements_[0].values[4], data::Value(std::int64_t{3}));
  EXPECT_EQ(statements_[1].sql, diarystats::kPatApptsSql);
  // The new reading replaces every row, so the window has to find number 3 again; the delete test
  // below shows that it otherwise starts at row 0.
  EXPECT_EQ(details_->PatAppts.FieldByName("ACTIVITYID").AsInteger(), 3);
  EXPECT_EQ(details_->CurrentActivityID, 3);
  EXPECT_EQ(test::StoredSubject(*practice_, 3), "Review, Caf\xE9 \xA3")
      << "committed, byte for byte";
}

TEST_F(DiaryDetails, ADeleteIsCommittedAtOnceAndTheFirstRowIsCurrent) {
  Show();
  // The delete acts on the current row, so number 2 is made current first.
  details_->PatAppts.MoveTo(RowOf(2));
  // The navigator's delete asks nothing: no box may appear.
  details_->cxGrid1->NavigatorButtonWidget(grid::NavigatorButton::Delete)->click();
  EXPECT_EQ(test::ActiveModal(), nullptr);
  // StoredSubject gives "(gone)" for an appointment that no longer exists.
  EXPECT_EQ(test::StoredSubject(*practice_, 2), "(gone)");
  EXPECT_EQ(details_->PatAppts.RecordCount(), 3u);
  EXPECT_EQ(details_->PatAppts.RecNo(), 0);
  EXPECT_EQ(details_->CurrentActivityID, details_->PatAppts.FieldByName("ACTIVITYID").AsInteger());
}

TEST_F(DiaryDetails, ALockConflictFailsAtOnceAndKeepsTheTypedValues) {
  Show();
  auto other = practice_->Connect();
  data::Transaction holding(*other, kReadCommittedByHand);
  holding.StartTransaction();
  data::Query hold(*other, holding, "Other");
  hold.SetSQL("update DIARYTWO set SUBJECT = 'held' where ACTIVITYID = 1");
  // The update stays uncommitted, so the other connection holds appointment 1 until Commit below,
  // and the window's post runs into it.
  hold.ExecSQL();

  details_->PatAppts.MoveTo(RowOf(1));
  details_->PatAppts.Edit();
  details_->PatAppts.FieldByName("SUBJECT").SetValue(std::string("typed"));
  try {
    details_->PatAppts.Post();
    FAIL() << "the post must be refused";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("update conflicts with concurrent update"),
              std::string::npos)
        << e.what();
  }
  // The refused post must not drop the edit: the second Post below sends the same typed value,
  // with nothing entered again.
  EXPECT_EQ(details_->PatAppts.State(), data::DataSetState::Edit);
  EXPECT_EQ(details_->PatAppts.FieldByName("SUBJECT").AsString(), "typed");
  holding.Commit();
  // The other transaction has ended and holds the row no longer, so this post goes through and
  // overwrites 'held'.
  details_->PatAppts.Post();
  EXPECT_EQ(test::StoredSubject(*practice_, 1), "typed");
}

TEST_F(DiaryDetails, AnEditOfAnAppointmentDeletedByAnotherUserIsRefusedAndCanBeCancelled) {
  Show();
  const int row = static_cast<int>(RowOf(3));
  QLineEdit* editor = test::OpenTextEditor(*details_->cxGrid1, row, kSubjectColumn);
  ASSERT_NE(editor, nullptr);
  test::TypeText(editor, "Moved to Friday");
  // Meanwhile another user deletes the appointment and commits.
  practice_->Execute("delete from DIARYTWO where ACTIVITYID = 3");
  statements_.clear();

  auto error = AnswerNextMessageBox("OK");
  ASSERT_TRUE(test::PressNavigator(*details_->cxGrid1, NavigatorButton::Post));
  ASSERT_TRUE(test::ProcessUntil([&] { return error->has_value(); }))
      << "the post must not pass for done";
  EXPECT_EQ((*error)->title, ProgramTitle()) << "the default error display";
  EXPECT_EQ((*error)->icon, QMessageBox::Critical);
  EXPECT_EQ((*error)->text,
            "This appointment was deleted by another user; the change was not saved. Cancel the "
            "edit.");
  // A successful post would leave two statements, the modify and the new reading. Here the modify
  // matched no row, and the window stopped there.
  EXPECT_EQ(statements_.size(), 1u) << "the modify only: no commit, no new reading";
  EXPECT_TRUE(details_->PatTrans.InTransaction()) << "nothing was committed";
  EXPECT_EQ(details_->PatAppts.State(), data::DataSetState::Edit) << "the row stays in editing";
  EXPECT_EQ(test::CellText(*details_->cxGrid1, row, kSubjectColumn), "Moved to Friday");

  // Closing would post the row first: the same words, and the window stays open.
  auto closing = AnswerNextMessageBox("OK");
  details_->close();
  ASSERT_TRUE(test::ProcessUntil([&] { return closing->has_value(); }));
  EXPECT_EQ((*closing)->text,
            "This appointment was deleted by another user; the change was not saved. Cancel the "
            "edit.");
  EXPECT_TRUE(details_->isVisible());
  EXPECT_EQ(details_->PatAppts.State(), data::DataSetState::Edit);

  ASSERT_TRUE(test::PressNavigator(*details_->cxGrid1, NavigatorButton::Cancel));
  EXPECT_EQ(details_->PatAppts.State(), data::DataSetState::Browse);
  // Cancel puts back the value the list was read with. The database is not asked, which is why
  // "Review" shows although the appointment is gone there.
  EXPECT_EQ(test::CellText(*details_->cxGrid1, row, kSubjectColumn), "Review");
  details_->close();
  EXPECT_FALSE(details_->isVisible()) << "with the edit cancelled the window closes";
  EXPECT_EQ(test::StoredSubject(*practice_, 3), "(gone)");
}

TEST_F(DiaryDetails, ADeleteOfAnAppointmentAnotherUserDeletedIsRefusedAndTheRowStays) {
  Show();
  const int row = static_cast<int>(RowOf(2));
  QTableView* view = details_->cxGrid1->View();
  const QModelIndex cell =
      view->model()->index(row, details_->cxGrid1->ColumnIndex(kSubjectColumn));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
  // The click has to move the dataset's current row too, or the delete would fall on another
  // appointment.
  ASSERT_EQ(details_->PatAppts.RecNo(), RowOf(2));
  practice_->Execute("delete from DIARYTWO where ACTIVITYID = 2");
  statements_.clear();

  auto error = AnswerNextMessageBox("OK");
  ASSERT_TRUE(test::PressNavigator(*details_->cxGrid1, NavigatorButton::Delete));
  ASSERT_TRUE(test::ProcessUntil([&] { return error->has_value(); }))
      << "the delete must not pass for done";
  EXPECT_EQ((*error)->title, ProgramTitle());
  EXPECT_EQ((*error)->text, "This appointment had already been deleted by another user.");
  EXPECT_EQ(statements_.size(), 1u) << "the delete only: no commit, no new reading";
  EXPECT_TRUE(details_->PatTrans.InTransaction()) << "nothing was committed";
  EXPECT_EQ(details_->PatAppts.RecordCount(), 4u) << "the row stays in the list";
  // The refused delete leaves the current row where it was, unlike a successful one, which goes to
  // the first row.
  EXPECT_EQ(details_->PatAppts.RecNo(), RowOf(2));
  EXPECT_EQ(test::CellText(*details_->cxGrid1, row, kSubjectColumn), "Filling");
  details_->close();
  EXPECT_FALSE(details_->isVisible());
}

TEST_F(DiaryDetails, ClosingWithATypedUnpostedChangeSavesIt) {
  Show();
  // The text is still in the open cell editor, not yet in the row, when the window closes.
  QTableView* view = details_->cxGrid1->View();
  const int subject = details_->cxGrid1->ColumnIndex("cxGrid1DBTableView1SUBJECT");
  const QModelIndex cell = view->model()->index(static_cast<int>(RowOf(4)), subject);
  view->setCurrentIndex(cell);
  view->edit(cell);
  auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(cell));
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, "Moved to Friday");
  // One close has to do it all: take the text from the editor into the row, post the row, commit,
  // and only then hide the window.
  details_->close();
  EXPECT_FALSE(details_->isVisible());
  EXPECT_FALSE(details_->PatTrans.InTransaction());
  EXPECT_EQ(test::StoredSubject(*practice_, 4), "Moved to Friday");
}

// Esc, pressed at the window as a person does: first it leaves the cell's editor, then it
// cancels the row's edit, and only with nothing pending does it close the window.
TEST_F(DiaryDetails, EscCancelsWhatIsPendingFirstThenClosesTheWindow) {
  Show();
  // Keys sent to the QWindow go to whichever widget has the focus, as real ones do. Sent straight
  // to a widget, they would skip the choice this test is about.
  QWindow* window = details_->windowHandle();
  QTableView* view = details_->cxGrid1->View();
  const int subject = details_->cxGrid1->ColumnIndex("cxGrid1DBTableView1SUBJECT");
  const QModelIndex cell = view->model()->index(static_cast<int>(RowOf(4)), subject);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
  QTest::keyClick(window, Qt::Key_F2);
  ASSERT_TRUE(test::ProcessUntil([&] { return view->indexWidget(cell) != nullptr; }));
  QTest::keyClick(window, Qt::Key_X);
  // The first typed letter already puts the row in editing, while the text is still in the editor.
  // That gives Esc two separate things to undo.
  EXPECT_EQ(details_->PatAppts.State(), data::DataSetState::Edit);

  QTest::keyClick(window, Qt::Key_Escape);  // the editor
  test::Settle();
  EXPECT_EQ(view->indexWidget(cell), nullptr);
  EXPECT_TRUE(details_->isVisible());
  EXPECT_EQ(details_->PatAppts.State(), data::DataSetState::Edit);

  QTest::keyClick(window, Qt::Key_Escape);  // the row's edit
  test::Settle();
  EXPECT_TRUE(details_->isVisible());
  EXPECT_EQ(details_->PatAppts.State(), data::DataSetState::Browse);

  QTest::keyClick(window, Qt::Key_Escape);  // the window
  ASSERT_TRUE(test::ProcessUntil([&] { return !details_->isVisible(); }));
  EXPECT_EQ(details_->result(), QDialog::Rejected);
  EXPECT_FALSE(details_->PatTrans.InTransaction());
  // The opening query is still recorded, since nothing cleared the list. A last statement that
  // reads the list means no modify came after it.
  EXPECT_TRUE(statements_.empty() || statements_.back().sql == diarystats::kPatApptsSql)
      << "nothing was written";
  EXPECT_NE(test::StoredSubject(*practice_, 4), "x");
}

TEST_F(DiaryDetails, AClosingPostThatFailsKeepsTheWindowOpenAndTheEdit) {
  Show();
  auto other = practice_->Connect();
  data::Transaction holding(*other, kReadCommittedByHand);
  holding.StartTransaction();
  data::Query hold(*other, holding, "Other");
  hold.SetSQL("update DIARYTWO set SUBJECT = 'held' where ACTIVITYID = 4");
  hold.ExecSQL();
  details_->PatAppts.MoveTo(RowOf(4));
  details_->PatAppts.Edit();
  details_->PatAppts.FieldByName("SUBJECT").SetValue(std::string("mine"));
  auto error = AnswerNextMessageBox("OK");
  details_->close();
  // The box opens and is answered within close(), so its text can be read at once, with no
  // waiting.
  ASSERT_TRUE(error->has_value());
  EXPECT_TRUE((*error)->text.contains("update conflicts")) << (*error)->text.toStdString();
  EXPECT_TRUE(details_->isVisible());
  EXPECT_EQ(details_->PatAppts.State(), data::DataSetState::Edit);
  EXPECT_EQ(details_->PatAppts.FieldByName("SUBJECT").AsString(), "mine");
  // The rollback frees appointment 4, so the second close can post the edit that the first one
  // kept.
  holding.Rollback();
  details_->close();
  EXPECT_FALSE(details_->isVisible());
  EXPECT_EQ(test::StoredSubject(*practice_, 4), "mine");
}

TEST(DiaryDetailsDisconnected, ShowsTheOpenErrorInAnInformationBox) {
  // Never connected, so opening the list fails. No server is needed, and for that reason the test
  // stands outside the fixture.
  data::Database db;
  TfrmDiaryDetails details(db, grid::GridTableViewStyleSheetDevExpress());
  auto box = AnswerNextMessageBox("OK");
  details.show();
  details.activateWindow();  // as a window manager activates a new window
  // The list is opened when the window becomes active, which may come after show() has returned,
  // so the box has to be waited for.
  ASSERT_TRUE(test::WaitUntil([&] { return box->has_value(); }));
  EXPECT_EQ((*box)->title, "Information");
  EXPECT_EQ((*box)->text, "Cannot perform operation -- DB is not open");
  EXPECT_EQ(details.PatAppts.RecordCount(), 0u);
  EXPECT_EQ(details.CurrentActivityID, 0);
  // The list never opened, so there is no edit to post and nothing to hold the window open.
  details.close();
  EXPECT_FALSE(details.isVisible()) << "closing commits nothing and closes";
}
