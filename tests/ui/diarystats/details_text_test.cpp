// The diary details window on practices shaped as real practices' databases may be, made by
// hand: text in a UTF8 database typed with the keyboard and read in the grid, long subjects
// corrected by one letter, a CHAR subject without the server's padding, text beyond the column
// refused, and a DIARYTWO without a primary key whose appointment numbers repeat.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <memory>
#include <string>

#include "data/query.h"
#include "diarystats/diarydetails.h"
#include "grid/grid_style.h"
#include "grid/navigator_bar.h"
#include "support/box_catcher.h"
#include "support/grid_input.h"
#include "support/stored_text.h"
#include "support/test_database.h"
#include "support/ui_test_support.h"

using namespace mirolet;
using diarystats::TfrmDiaryDetails;
using grid::NavigatorButton;
using mirolet::testing::TestDatabase;

namespace {

const QString kSubject = "cxGrid1DBTableView1SUBJECT";

// A practice of the test's own: DIARYTWO with the window's columns, SUBJECT of the given type,
// in a database of the given default character set.
class HandMadePractice {
 public:
  HandMadePractice(const std::string& set, const std::string& subjectType, bool primaryKey)
      : practice_("diary-text", set) {
    practice_.Execute("create table DIARYTWO (ACCOUNT integer, ACTIVITYID integer not null" +
                      std::string(primaryKey ? " primary key" : "") +
                      ", ENDTIME varchar(16), STARTDATE date, STARTTIME varchar(16), SUBJECT " +
                      subjectType + ")");
  }
  // subject: the bytes as the database's set stores them.
  void Add(int account, int activityId, const std::string& subject) {
    practice_.Execute("insert into DIARYTWO values (" + std::to_string(account) + ", " +
                      std::to_string(activityId) + ", '09:30', current_date, '09:00', '" + subject +
                      "')");
  }
  std::string Stored(int account, int activityId) const {
    return mirolet::testing::StoredText(
        practice_, "select SUBJECT from DIARYTWO where ACCOUNT = " + std::to_string(account) +
                       " and ACTIVITYID = " + std::to_string(activityId));
  }
  // Logs every update of an appointment, so that a test sees which rows a window wrote.
  void LogWrites() {
    practice_.Execute("create table WRITES (ACTIVITYID integer)");
    practice_.Execute(
        "create trigger DIARYTWO_WRITTEN for DIARYTWO after update as begin insert into WRITES "
        "values (new.ACTIVITYID); end");
  }
  // The appointments written so far, in order ("1,1"); empty for none.
  std::string Writes() const {
    return mirolet::testing::StoredText(
        practice_, "select cast(list(ACTIVITYID) as varchar(200)) from WRITES");
  }
  TestDatabase& Database() { return practice_; }

 private:
  TestDatabase practice_;
};

class DiaryText : public ::testing::Test {
 protected:
  // The test's practice, which outlives the window and its connection.
  HandMadePractice& Practice(const std::string& set, const std::string& subjectType,
                             bool primaryKey) {
    practice_ = std::make_unique<HandMadePractice>(set, subjectType, primaryKey);
    return *practice_;
  }
  void Open(HandMadePractice& practice, int account) {
    db_ = practice.Database().Connect();
    form_ = std::make_unique<TfrmDiaryDetails>(*db_, grid::GridTableViewStyleSheetDevExpress());
    form_->PatientAccount = account;
    ASSERT_TRUE(test::ShowActive(*form_));
  }
  void TearDown() override {
    if (form_) {
      test::BoxCatcher boxes;
      form_->PatAppts.Cancel();
      form_->close();
    }
    form_.reset();
    db_.reset();
    practice_.reset();
  }

  // The shown row of the appointment, or -1.
  int RowOf(int activityId) const {
    const data::Field& id = form_->PatAppts.FieldByName("ACTIVITYID");
    for (std::size_t row = 0; row < form_->PatAppts.RecordCount(); ++row)
      if (std::get<std::int64_t>(id.ValueAt(row)) == activityId) return static_cast<int>(row);
    return -1;
  }
  QString Cell(int activityId) const {
    return test::CellText(*form_->cxGrid1, RowOf(activityId), kSubject);
  }

  // Posts with the navigator; the boxes that open on the way are kept.
  std::vector<test::MessageBoxSeen> Press(NavigatorButton button) {
    test::BoxCatcher boxes;
    if (test::PressNavigator(*form_->cxGrid1, button)) test::Settle();
    test::Settle();
    return boxes.Seen();
  }

  std::unique_ptr<HandMadePractice> practice_;
  std::unique_ptr<data::Database> db_;
  std::unique_ptr<TfrmDiaryDetails> form_;
};

std::string Texts(const std::vector<test::MessageBoxSeen>& boxes) {
  std::string texts;
  for (const auto& box : boxes) texts += box.text.toStdString() + " | ";
  return texts;
}

}  // namespace

TEST_F(DiaryText, AccentedTextTypedInAUtf8PracticeIsStoredAndReadAsTyped) {
  HandMadePractice& practice = Practice("UTF8", "varchar(257)", true);
  practice.Add(1001, 1, "Ren\xC3\xA9 \xC5\xBB\xC3\xB3\xC5\x82\xC4\x87");  // René Żółć
  practice.Add(1001, 2, "Cr\xC3\xA8me \xC2\xA3");                         // Crème £
  Open(practice, 1001);
  EXPECT_EQ(Cell(1), QStringLiteral("René Żółć"));
  EXPECT_EQ(Cell(2), QStringLiteral("Crème £"));

  QLineEdit* editor = test::OpenTextEditor(*form_->cxGrid1, RowOf(2), kSubject);
  ASSERT_NE(editor, nullptr);
  test::TypeText(editor, QStringLiteral("Crème brûlée € 5, łódź"));
  const std::vector<test::MessageBoxSeen> boxes = Press(NavigatorButton::Post);
  EXPECT_TRUE(boxes.empty()) << Texts(boxes);
  EXPECT_EQ(practice.Stored(1001, 2),
            "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9"
            "e \xE2\x82\xAC 5, \xC5\x82\xC3\xB3\x64\xC5\xBA");
  EXPECT_EQ(Cell(2), QStringLiteral("Crème brûlée € 5, łódź"));
  EXPECT_EQ(practice.Stored(1001, 1), "Ren\xC3\xA9 \xC5\xBB\xC3\xB3\xC5\x82\xC4\x87");
}

namespace {

// A long subject, corrected by one letter at its end in the editor.
struct LongCase {
  const char* name;
  const char* set;
  const char* subjectType;
  QString subject;        // as shown
  std::string bytes;      // as stored
  std::string corrected;  // stored after the last letter is typed over with "Z"
};

void PrintTo(const LongCase& c, std::ostream* os) {
  *os << c.name;
}

class LongSubject : public DiaryText, public ::testing::WithParamInterface<LongCase> {};

std::string Times(const std::string& text, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += text;
  return out;
}

}  // namespace

TEST_P(LongSubject, AOneLetterCorrectionKeepsEveryOtherCharacter) {
  const LongCase& c = GetParam();
  HandMadePractice& practice = Practice(c.set, c.subjectType, true);
  practice.Add(1001, 1, c.bytes);
  Open(practice, 1001);
  EXPECT_EQ(Cell(1), c.subject) << "shown whole";

  QLineEdit* editor = test::OpenTextEditor(*form_->cxGrid1, RowOf(1), kSubject);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), c.subject) << "opening the editor keeps the whole value";
  QTest::keyClick(editor, Qt::Key_End);
  QTest::keyClick(editor, Qt::Key_Backspace);
  test::TypeKeys(editor, QStringLiteral("Z"));
  const std::vector<test::MessageBoxSeen> boxes = Press(NavigatorButton::Post);
  EXPECT_TRUE(boxes.empty()) << Texts(boxes);
  EXPECT_EQ(practice.Stored(1001, 1), c.corrected);
}

INSTANTIATE_TEST_SUITE_P(
    Practices, LongSubject,
    ::testing::Values(
        // 2,600 characters in a practice that widened SUBJECT.
        LongCase{"NoneVarchar4000", "NONE", "varchar(4000)",
                 QString::fromStdString(Times("Caf\xC3\xA9 \xC2\xA3", 400)) +
                     QString(1000, QLatin1Char('a')),
                 Times("Caf\xE9 \xA3", 400) + std::string(1000, 'a'),
                 Times("Caf\xE9 \xA3", 400) + std::string(999, 'a') + "Z"},
        // 240 characters, 260 bytes, in the usual VARCHAR(257) of a UTF8 practice.
        LongCase{"Utf8Varchar257", "UTF8", "varchar(257)",
                 QString(20, QChar(0x00E9)) + QString(220, QLatin1Char('b')),
                 Times("\xC3\xA9", 20) + std::string(220, 'b'),
                 Times("\xC3\xA9", 20) + std::string(219, 'b') + "Z"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DiaryText, TextBeyondTheColumnsLengthIsRefusedNamingTheLimitAndNothingIsPosted) {
  HandMadePractice& practice = Practice("UTF8", "varchar(257)", true);
  practice.Add(1001, 1, "Check-up");
  Open(practice, 1001);
  QLineEdit* editor = test::OpenTextEditor(*form_->cxGrid1, RowOf(1), kSubject);
  ASSERT_NE(editor, nullptr);
  test::TypeText(editor, QString(250, QChar(0x00E9)) + QString(8, QLatin1Char('x')));
  const std::vector<test::MessageBoxSeen> boxes = Press(NavigatorButton::Post);
  ASSERT_EQ(boxes.size(), 1u) << Texts(boxes);
  EXPECT_EQ(boxes[0].text, "Field 'SUBJECT' holds at most 257 characters; the text has 258.");
  EXPECT_EQ(practice.Stored(1001, 1), "Check-up");
  // The typed text stays on the row, in editing, to be corrected or cancelled.
  EXPECT_EQ(form_->PatAppts.State(), data::DataSetState::Edit);
  EXPECT_EQ(Cell(1), QString(250, QChar(0x00E9)) + QString(8, QLatin1Char('x')));
  EXPECT_TRUE(Press(NavigatorButton::Cancel).empty());
  EXPECT_EQ(Cell(1), "Check-up");
}

TEST_F(DiaryText, AnAppointmentWhoseNumberAnotherSharesIsNeitherChangedNorDeleted) {
  // No primary key, and the practice product gave two patients' appointments the same numbers.
  HandMadePractice& practice = Practice("NONE", "varchar(257)", false);
  practice.Add(1001, 7, "Mine");
  practice.Add(1005, 7, "Theirs");
  practice.Add(1001, 8, "Mine too");
  practice.Add(1002, 8, "Theirs too");
  Open(practice, 1001);

  QLineEdit* editor = test::OpenTextEditor(*form_->cxGrid1, RowOf(7), kSubject);
  ASSERT_NE(editor, nullptr);
  test::TypeText(editor, "Moved");
  std::vector<test::MessageBoxSeen> boxes = Press(NavigatorButton::Post);
  ASSERT_EQ(boxes.size(), 1u) << Texts(boxes);
  EXPECT_EQ(boxes[0].text,
            "This appointment shares its number with another appointment; nothing was changed. "
            "Cancel the edit.");
  EXPECT_EQ(form_->PatAppts.State(), data::DataSetState::Edit) << "the row stays in editing";
  boxes = Press(NavigatorButton::Cancel);
  EXPECT_TRUE(boxes.empty()) << Texts(boxes);

  QTableView* view = form_->cxGrid1->View();
  const QModelIndex cell = view->model()->index(RowOf(8), form_->cxGrid1->ColumnIndex(kSubject));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
  ASSERT_EQ(form_->PatAppts.RecNo(), RowOf(8));
  boxes = Press(NavigatorButton::Delete);
  ASSERT_EQ(boxes.size(), 1u) << Texts(boxes);
  EXPECT_EQ(boxes[0].text,
            "This appointment shares its number with another appointment; nothing was deleted.");
  EXPECT_EQ(form_->PatAppts.RecordCount(), 2u) << "the row stays in the list";

  // Closing commits the window's transaction: neither statement is in it.
  form_->close();
  EXPECT_FALSE(form_->isVisible());
  EXPECT_EQ(practice.Stored(1001, 7), "Mine");
  EXPECT_EQ(practice.Stored(1005, 7), "Theirs");
  EXPECT_EQ(practice.Stored(1001, 8), "Mine too");
  EXPECT_EQ(practice.Stored(1002, 8), "Theirs too");
}

TEST_F(DiaryText, ACharSubjectInAUtf8PracticeShowsNoPaddingBeyondItsLength) {
  // The server pads CHAR(100) in UTF8 to 400 bytes; the blanks within 100 characters are the
  // value's, as in a single-byte set.
  HandMadePractice& practice = Practice("UTF8", "char(100)", true);
  practice.LogWrites();
  const std::string creme = std::string("Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9") + "e";  // Crème brûlée
  const std::string full = Times("\xC5\xBB\xC3\xB3\xC5\x82\xC4\x87", 25);  // Żółć, 100 letters
  practice.Add(1001, 1, creme);
  practice.Add(1001, 2, full);
  Open(practice, 1001);
  EXPECT_EQ(Cell(1), QString::fromUtf8(creme) + QString(88, QLatin1Char(' ')));
  EXPECT_EQ(Cell(2), QString::fromUtf8(full)) << "a subject that fills the column has no blank";

  // A letter typed at the end of the text: the editor opens without the padding.
  QLineEdit* editor = test::OpenTextEditor(*form_->cxGrid1, RowOf(1), kSubject);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), QString::fromUtf8(creme));
  QTest::keyClick(editor, Qt::Key_End);
  test::TypeKeys(editor, QStringLiteral("s"));
  std::vector<test::MessageBoxSeen> boxes = Press(NavigatorButton::Post);
  EXPECT_TRUE(boxes.empty()) << Texts(boxes);
  EXPECT_EQ(practice.Stored(1001, 1), creme + "s" + std::string(87, ' '));
  EXPECT_EQ(Cell(1), QString::fromUtf8(creme + "s") + QString(87, QLatin1Char(' ')));

  // An appointment whose subject is left as it was shown is not written.
  editor = test::OpenTextEditor(*form_->cxGrid1, RowOf(2), kSubject);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), QString::fromUtf8(full));
  boxes = Press(NavigatorButton::Post);
  EXPECT_TRUE(boxes.empty()) << Texts(boxes);
  EXPECT_EQ(form_->PatAppts.State(), data::DataSetState::Browse);
  EXPECT_EQ(practice.Writes(), "1") << "only the appointment changed was written";
  EXPECT_EQ(practice.Stored(1001, 2), full);
}
