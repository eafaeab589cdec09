// Whatever the user types into the diary details window's subject, start, finish and date
// (empty, very long, beyond ASCII, control characters, quotes, SQL), the edit ends in a clear
// message or is stored exactly as it was shown, and every statement is the window's own with
// the user's values carried as parameters.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QLineEdit>
#include <QLocale>
#include <QTableView>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/query.h"
#include "data/transaction.h"
#include "diarystats/diarydetails.h"
#include "fault_practice.h"
#include "grid/cp1252.h"
#include "grid/date_editor.h"
#include "grid/grid_style.h"
#include "support/box_catcher.h"
#include "support/grid_input.h"

using namespace mirolet;
using diarystats::TfrmDiaryDetails;
using grid::NavigatorButton;

namespace {

const QString kSubject = "cxGrid1DBTableView1SUBJECT";
const QString kStart = "cxGrid1DBTableView1STARTTIME";
const QString kFinish = "cxGrid1DBTableView1ENDTIME";
const QString kDate = "cxGrid1DBTableView1STARTDATE";

struct Statement {
  std::string sql;
  std::vector<data::Value> values;
};

class DiaryInput : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server_ = new mirolet::testing::FaultServer();
    practice_ = test::MakeFaultPractice(*server_, "diary-input").release();
  }
  static void TearDownTestSuite() {
    delete practice_;
    delete server_;
  }

  void SetUp() override {
    db_ = practice_->Connect();
    form_ = std::make_unique<TfrmDiaryDetails>(*db_, grid::GridTableViewStyleSheetDevExpress());
    form_->PatientAccount = 301;
    form_->PatAppts.OnExecute = [this](const std::string& sql,
                                       const std::vector<data::Value>& values) {
      statements_.push_back({sql, values});
    };
    ASSERT_TRUE(test::ShowActive(*form_));
    row_ = -1;
    for (int r = 0; r < form_->cxGrid1->RowCountShown(); ++r)
      if (test::CellText(*form_->cxGrid1, r, kSubject) == "Check-up") row_ = r;
    ASSERT_GE(row_, 0);
    statements_.clear();
  }
  void TearDown() override {
    {
      test::BoxCatcher boxes;
      form_->PatAppts.Cancel();
      form_->close();
    }
    form_.reset();
    db_.reset();
    practice_->Execute(
        "update DIARYTWO set SUBJECT = 'Check-up', STARTTIME = '09:00', ENDTIME = '09:30', "
        "STARTDATE = current_date - 10 where ACTIVITYID = 1");
  }

  // Posts with the navigator when it can; the boxes that open on the way are kept.
  std::vector<test::MessageBoxSeen> Post() {
    test::BoxCatcher boxes;
    if (test::PressNavigator(*form_->cxGrid1, NavigatorButton::Post)) test::Settle();
    test::Settle();
    return boxes.Seen();
  }

  std::string Stored(const char* column) const { return test::StoredText(*practice_, column, 1); }

  // Every statement is one of the window's own texts; the user's values travel as parameters.
  void ExpectOnlyTheWindowsStatements() const {
    for (const Statement& s : statements_)
      EXPECT_TRUE(s.sql == diarystats::kDiaryModifySql || s.sql == diarystats::kPatApptsSql)
          << s.sql;
  }

  // The modify statements run, with the value they carried for `field` ("SUBJECT", ...).
  std::vector<data::Value> ModifyValuesOf(const std::string& field) const {
    static const std::vector<std::string> order = {"ENDTIME", "STARTDATE", "STARTTIME", "SUBJECT"};
    const auto at = std::find(order.begin(), order.end(), field) - order.begin();
    std::vector<data::Value> values;
    for (const Statement& s : statements_)
      if (s.sql == diarystats::kDiaryModifySql) values.push_back(s.values.at(std::size_t(at)));
    return values;
  }

  static mirolet::testing::FaultServer* server_;
  static mirolet::testing::ServerDatabase* practice_;
  std::unique_ptr<data::Database> db_;
  std::unique_ptr<TfrmDiaryDetails> form_;
  std::vector<Statement> statements_;
  int row_ = -1;
};
mirolet::testing::FaultServer* DiaryInput::server_ = nullptr;
mirolet::testing::ServerDatabase* DiaryInput::practice_ = nullptr;

// A text typed (or pasted) into one of the three text columns, and what comes of it: stored as
// `stored` (bytes), or refused with a message holding `refused` and nothing written.
struct TextCase {
  const char* name;
  const QString* column;
  const char* field;
  QString typed;
  bool paste;
  std::string stored;
  const char* refused;
};

void PrintTo(const TextCase& c, std::ostream* os) {
  *os << c.name;
}

class DiaryTextInput : public DiaryInput, public ::testing::WithParamInterface<TextCase> {};

QString Repeated(char c, int n) {
  return QString(n, QLatin1Char(c));
}

}  // namespace

TEST_P(DiaryTextInput, IsStoredAsShownOrRefusedWithAMessage) {
  const TextCase& c = GetParam();
  const std::string before = Stored(c.field);
  QLineEdit* editor = test::OpenTextEditor(*form_->cxGrid1, row_, *c.column);
  ASSERT_NE(editor, nullptr);
  if (c.paste) {
    QApplication::clipboard()->setText(c.typed);
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
  } else {
    test::TypeText(editor, c.typed);
  }
  const std::vector<test::MessageBoxSeen> boxes = Post();
  ExpectOnlyTheWindowsStatements();
  if (c.refused != nullptr) {
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].text.contains(QString::fromUtf8(c.refused)))
        << boxes[0].text.toStdString();
    // The refused text never leaves: a post of the row sends the value as it was read.
    for (const data::Value& sent : ModifyValuesOf(c.field)) EXPECT_EQ(sent, data::Value{before});
    EXPECT_EQ(Stored(c.field), before);
    return;
  }
  std::string texts;
  for (const auto& box : boxes) texts += box.text.toStdString() + " | ";
  EXPECT_TRUE(boxes.empty()) << texts;
  EXPECT_EQ(Stored(c.field), c.stored);
  // What the grid shows after reading the row again is what was stored.
  EXPECT_EQ(test::CellText(*form_->cxGrid1, form_->PatAppts.RecNo(), *c.column),
            grid::DecodeCp1252(c.stored));
  const std::vector<data::Value> sent = ModifyValuesOf(c.field);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], c.stored.empty() ? data::Value{} : data::Value{c.stored});
  EXPECT_EQ(Stored("ACTIVITYID"), "1") << "the row is still there";
}

INSTANTIATE_TEST_SUITE_P(
    Typed, DiaryTextInput,
    ::testing::Values(
        TextCase{"SubjectEmpty", &kSubject, "SUBJECT", "", false, "", nullptr},
        TextCase{"SubjectVeryLong", &kSubject, "SUBJECT", Repeated('x', 300), false, "",
                 "Field 'SUBJECT' holds at most 257 characters; the text has 300."},
        TextCase{"SubjectAsLongAsTheColumn", &kSubject, "SUBJECT", Repeated('x', 257), false,
                 std::string(257, 'x'), nullptr},
        TextCase{"SubjectWindows1252", &kSubject, "SUBJECT", "Caf\u00E9 \u00A35 \u2013 \u20AC",
                 false,
                 "Caf\xE9 \xA3"
                 "5 \x96 \x80",
                 nullptr},
        TextCase{"SubjectBeyondWindows1252", &kSubject, "SUBJECT", "Zo\u0142\u0105dek \u4E2D",
                 false, "", "cannot be stored"},
        TextCase{"SubjectControlTyped", &kSubject, "SUBJECT",
                 "a\tb\x01"
                 "c\x1b",
                 false, "abc", nullptr},
        TextCase{"SubjectControlPasted", &kSubject, "SUBJECT",
                 "a\tb\x01"
                 "c",
                 true,
                 "a\tb\x01"
                 "c",
                 nullptr},
        TextCase{"SubjectSql", &kSubject, "SUBJECT", "O'Brien'); delete from DIARYTWO; --", false,
                 "O'Brien'); delete from DIARYTWO; --", nullptr},
        TextCase{"SubjectQuotes", &kSubject, "SUBJECT", "\"double\" 'single' `back` :acc ?", false,
                 "\"double\" 'single' `back` :acc ?", nullptr},
        TextCase{"StartEmpty", &kStart, "STARTTIME", "", false, "", nullptr},
        TextCase{"StartVeryLong", &kStart, "STARTTIME", Repeated('9', 40), false, "",
                 "Field 'STARTTIME' holds at most 16 characters; the text has 40."},
        TextCase{"StartNotATime", &kStart, "STARTTIME", "25:99 \u00BD", false, "25:99 \xBD",
                 nullptr},
        TextCase{"StartSql", &kStart, "STARTTIME", "'; drop table DT", false, "'; drop table DT",
                 nullptr},
        TextCase{"FinishEmpty", &kFinish, "ENDTIME", "", false, "", nullptr},
        TextCase{"FinishVeryLong", &kFinish, "ENDTIME", Repeated('f', 100), false, "",
                 "Field 'ENDTIME' holds at most 16 characters; the text has 100."},
        TextCase{"FinishBeyondWindows1252", &kFinish, "ENDTIME", "10:00 \u2192 11:00", false, "",
                 "cannot be stored"},
        TextCase{"FinishQuotes", &kFinish, "ENDTIME", "10:00' or 1=1", false, "10:00' or 1=1",
                 nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- dates and whole rows, typed at the window -------------------------------------------
// Keys go to the window as a person's do (to its QWindow, then to whatever has the focus), in a
// British locale (the binary runs with LC_ALL=en_GB.UTF-8): dates read day, month, year.

namespace {

class DiaryTyping : public DiaryInput {
 protected:
  QWindow* Window() const { return form_->windowHandle(); }
  void Keys(const char* text) {
    for (const char* c = text; *c != 0; ++c) QTest::keyClick(Window(), *c);
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(Window(), key, modifiers);
  }
  // A click on the cell, then F2: its editor opens on what the cell holds.
  void EditCell(const QString& column) {
    // Without a window manager nobody gives the window the focus back when a box has closed;
    // a click on it would.
    if (!form_->isActiveWindow()) {
      form_->activateWindow();
      ASSERT_TRUE(test::ProcessUntil([&] { return form_->isActiveWindow(); }));
    }
    QTableView* view = form_->cxGrid1->View();
    const QModelIndex cell = view->model()->index(row_, form_->cxGrid1->ColumnIndex(column));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
    Key(Qt::Key_F2);
    ASSERT_TRUE(test::ProcessUntil([&] { return view->indexWidget(cell) != nullptr; }))
        << "no editor opened on " << column.toStdString();
  }
  std::string Shown(const QString& column) const {
    return test::CellText(*form_->cxGrid1, row_, column).toStdString();
  }
  std::string StoredDate() const { return Stored("STARTDATE"); }
};

struct TypedDateCase {
  const char* name;
  bool selectAllFirst;  // Ctrl+A before typing
  const char* keys;
  const char* stored;  // as the database gives it back; null: refused, nothing written
};

void PrintTo(const TypedDateCase& c, std::ostream* os) {
  *os << c.name;
}

class DiaryDateTyping : public DiaryTyping, public ::testing::WithParamInterface<TypedDateCase> {};

}  // namespace

TEST_P(DiaryDateTyping, IsStoredAsTypedOrRefusedWithNothingWritten) {
  const TypedDateCase& c = GetParam();
  const std::string before = StoredDate();
  test::BoxCatcher boxes;
  EditCell(kDate);
  if (c.selectAllFirst) Key(Qt::Key_A, Qt::ControlModifier);
  Keys(c.keys);
  Key(Qt::Key_Return, Qt::ControlModifier);
  test::Settle();
  ExpectOnlyTheWindowsStatements();
  if (c.stored != nullptr) {
    EXPECT_TRUE(boxes.Seen().empty()) << boxes.Texts();
    EXPECT_EQ(StoredDate(), c.stored);
    EXPECT_EQ(form_->PatAppts.State(), data::DataSetState::Browse);
    return;
  }
  ASSERT_EQ(boxes.Seen().size(), 1u) << boxes.Texts();
  const QString message = boxes.Seen()[0].text;
  EXPECT_TRUE(message.contains("Field 'STARTDATE'")) << message.toStdString();
  EXPECT_TRUE(message.contains(QString::fromUtf8(c.keys))) << message.toStdString();
  EXPECT_TRUE(ModifyValuesOf("STARTDATE").empty()) << "nothing is sent";
  EXPECT_EQ(StoredDate(), before);
  // The row stays in editing with what was typed, to be corrected or cancelled.
  EXPECT_EQ(form_->PatAppts.State(), data::DataSetState::Edit);
  EXPECT_EQ(Shown(kDate), c.keys);
}

INSTANTIATE_TEST_SUITE_P(
    Typed, DiaryDateTyping,
    ::testing::Values(TypedDateCase{"Slashes", false, "05/10/2026", "2026-10-05"},
                      TypedDateCase{"NoLeadingZero", false, "5/10/2026", "2026-10-05"},
                      TypedDateCase{"DigitsAlone", false, "05102026", "2026-10-05"},
                      TypedDateCase{"TwoDigitYear", false, "5/10/26", "2026-10-05"},
                      TypedDateCase{"AfterSelectAll", true, "7/11/2026", "2026-11-07"},
                      TypedDateCase{"Dashes", true, "7-11-2026", "2026-11-07"},
                      TypedDateCase{"ImpossibleDay", false, "31/02/2026", nullptr},
                      TypedDateCase{"ImpossibleMonth", false, "05/13/2026", nullptr},
                      TypedDateCase{"Letters", true, "tomorrow", nullptr},
                      TypedDateCase{"Sql", true, "'; drop table DIARYTWO; --", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DiaryTyping, DateEmptiedIsStoredEmpty) {
  test::BoxCatcher boxes;
  EditCell(kDate);
  Key(Qt::Key_A, Qt::ControlModifier);
  Key(Qt::Key_Delete);
  Key(Qt::Key_Return, Qt::ControlModifier);
  test::Settle();
  EXPECT_TRUE(boxes.Seen().empty()) << boxes.Texts();
  EXPECT_EQ(StoredDate(), "") << "stored as null";
}

TEST_F(DiaryTyping, DateChosenFromTheCalendarIsStored) {
  test::BoxCatcher boxes;
  EditCell(kDate);
  auto* editor = qobject_cast<grid::DateEditor*>(QApplication::focusWidget());
  ASSERT_NE(editor, nullptr);
  Key(Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(test::ProcessUntil([&] { return editor->CalendarOpen(); }));
  editor->Calendar()->setSelectedDate(QDate(2026, 3, 9));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // the calendar has the focus
  ASSERT_TRUE(test::ProcessUntil([&] { return !editor->CalendarOpen(); }));
  EXPECT_EQ(editor->text(), "09/03/2026");
  Key(Qt::Key_Return, Qt::ControlModifier);
  test::Settle();
  EXPECT_TRUE(boxes.Seen().empty()) << boxes.Texts();
  EXPECT_EQ(StoredDate(), "2026-03-09");
}

// A row with two changed values, one of which its field refuses: the row is posted whole or not
// at all.
namespace {

struct RefusedRowCase {
  const char* name;
  const QString* column;  // the refused value's column
  QString typed;
  const char* field;  // named in the message
};

void PrintTo(const RefusedRowCase& c, std::ostream* os) {
  *os << c.name;
}

class DiaryRefusedRow : public DiaryTyping, public ::testing::WithParamInterface<RefusedRowCase> {
 protected:
  void TypeIntoCell(const QString& column, const QString& text) {
    EditCell(column);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr) << "no text editor has the focus on " << column.toStdString();
    editor->selectAll();
    // Characters beyond Latin-1 have no key of their own: they arrive as text, as from an
    // input method.
    for (const QChar ch : text)
      QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(ch), Qt::NoModifier);
  }
};

}  // namespace

TEST_P(DiaryRefusedRow, WritesNothingAndKeepsEveryTypedValue) {
  const RefusedRowCase& c = GetParam();
  const std::string startBefore = Stored("STARTTIME");
  const std::string refusedBefore = Stored(c.field);
  // Start changed first and left with Tab, then the refused value typed and posted.
  EditCell(kStart);
  Key(Qt::Key_A, Qt::ControlModifier);
  Keys("23:45");
  Key(Qt::Key_Tab);
  test::Settle();
  ASSERT_EQ(form_->PatAppts.State(), data::DataSetState::Edit);
  TypeIntoCell(*c.column, c.typed);
  {
    test::BoxCatcher boxes;
    Key(Qt::Key_Return, Qt::ControlModifier);
    test::Settle();
    ASSERT_EQ(boxes.Seen().size(), 1u) << boxes.Texts();
    EXPECT_TRUE(boxes.Seen()[0].text.contains(QString("Field '") + c.field + "'")) << boxes.Texts();
  }
  EXPECT_TRUE(ModifyValuesOf("STARTTIME").empty()) << "nothing is sent";
  EXPECT_EQ(Stored("STARTTIME"), startBefore);
  EXPECT_EQ(Stored(c.field), refusedBefore);
  EXPECT_EQ(form_->PatAppts.State(), data::DataSetState::Edit);
  EXPECT_EQ(Shown(kStart), "23:45");
  EXPECT_EQ(QString::fromStdString(Shown(*c.column)), c.typed);

  // Moving to another row stays on this one, with the same message.
  {
    test::BoxCatcher boxes;
    Key(row_ == 0 ? Qt::Key_Down : Qt::Key_Up);
    test::Settle();
    ASSERT_EQ(boxes.Seen().size(), 1u) << boxes.Texts();
    EXPECT_TRUE(boxes.Seen()[0].text.contains(QString("Field '") + c.field + "'"));
  }
  EXPECT_EQ(form_->cxGrid1->View()->currentIndex().row(), row_);
  EXPECT_EQ(form_->PatAppts.State(), data::DataSetState::Edit);
  EXPECT_EQ(Stored("STARTTIME"), startBefore);

  // Corrected, the row goes whole: both values.
  test::BoxCatcher boxes;
  TypeIntoCell(*c.column, c.column == &kDate ? QString("06/10/2026") : QString("Review"));
  Key(Qt::Key_Return, Qt::ControlModifier);
  test::Settle();
  EXPECT_TRUE(boxes.Seen().empty()) << boxes.Texts();
  EXPECT_EQ(Stored("STARTTIME"), "23:45");
  EXPECT_EQ(Stored(c.field), c.column == &kDate ? "2026-10-06" : "Review");
}

INSTANTIATE_TEST_SUITE_P(
    Typed, DiaryRefusedRow,
    ::testing::Values(
        RefusedRowCase{"CharacterOutsideTheSet", &kSubject, "Zo\u0142\u0105dek", "SUBJECT"},
        RefusedRowCase{"TooLong", &kSubject, QString(258, QLatin1Char('s')), "SUBJECT"},
        RefusedRowCase{"ImpossibleDate", &kDate, "31/02/2026", "STARTDATE"}),
    [](const auto& info) { return std::string(info.param.name); });
