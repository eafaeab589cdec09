// Whatever the user types into the diary details window's subject, start, finish and date
// (empty, very long, beyond ASCII, control characters, quotes, SQL), the edit ends in a clear
// message or is stored exactly as it was shown, and every statement is the window's own with
// the user's values carried as parameters.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDateEdit>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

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

// ---- the date --------------------------------------------------------------------------------

namespace {

// Types text as keys into a section of a date editor, as a click there and typing do; a
// separator typed moves on to the next section.
void TypeIntoDate(QDateEdit* editor, QDateTimeEdit::Section section, const QString& text) {
  for (int i = 0; i < editor->sectionCount(); ++i)
    if (editor->sectionAt(i) == section) editor->setCurrentSectionIndex(i);
  editor->setSelectedSection(section);
  for (const QChar c : text) {
    QTest::sendKeyEvent(QTest::Press, editor, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, editor, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

struct DateCase {
  const char* name;
  QDateTimeEdit::Section section;  // typed into; NoSection: the first one
  // The text typed, given the editor's display format and the date it shows.
  std::function<QString(const QString& format, const QDate& shown)> text;
  // The date the editor then shows; nothing when any valid date it settles on will do.
  std::function<std::optional<QDate>(const QDate& shown)> expected;
};

void PrintTo(const DateCase& c, std::ostream* os) {
  *os << c.name;
}

class DiaryDateInput : public DiaryInput, public ::testing::WithParamInterface<DateCase> {};

int OtherDay(const QDate& shown) {
  return shown.day() == 15 ? 16 : 15;
}

std::optional<QDate> Unchanged(const QDate& shown) {
  return shown;
}

}  // namespace

TEST_P(DiaryDateInput, IsStoredAsTheEditorShowsItOrLeftAlone) {
  const DateCase& c = GetParam();
  const std::string before = Stored("STARTDATE");
  QDateEdit* editor = test::OpenDateEditor(*form_->cxGrid1, row_, kDate);
  ASSERT_NE(editor, nullptr);
  const QDate shownBefore = editor->date();
  const QDateTimeEdit::Section section =
      c.section == QDateTimeEdit::NoSection ? editor->sectionAt(0) : c.section;
  TypeIntoDate(editor, section, c.text(editor->displayFormat(), shownBefore));
  const QDate shown = editor->date();
  if (const std::optional<QDate> expected = c.expected(shownBefore)) {
    EXPECT_EQ(shown, *expected);
  }
  EXPECT_TRUE(shown.isValid());
  const std::vector<test::MessageBoxSeen> boxes = Post();
  std::string texts;
  for (const auto& box : boxes) texts += box.text.toStdString() + " | ";
  EXPECT_TRUE(boxes.empty()) << texts;
  ExpectOnlyTheWindowsStatements();
  if (shown == shownBefore) {
    EXPECT_TRUE(ModifyValuesOf("STARTDATE").empty()) << "nothing changed, nothing is sent";
    EXPECT_EQ(Stored("STARTDATE"), before);
  } else {
    // A date the editor accepted is stored as it showed it.
    const std::vector<data::Value> sent = ModifyValuesOf("STARTDATE");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], data::Value{data::Date::FromYmd(shown.year(), shown.month(), shown.day())});
    EXPECT_EQ(Stored("STARTDATE"), data::ValueAsString(sent[0]));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Typed, DiaryDateInput,
    ::testing::Values(
        DateCase{
            "ADayTyped", QDateTimeEdit::DaySection,
            [](const QString&, const QDate& shown) { return QString::number(OtherDay(shown)); },
            [](const QDate& shown) -> std::optional<QDate> {
              return QDate(shown.year(), shown.month(), OtherDay(shown));
            }},
        DateCase{
            "AnImpossibleDate", QDateTimeEdit::NoSection,
            [](const QString& format, const QDate&) {
              return QLocale::system().toString(QDate(2027, 2, 28), format).replace("28", "31");
            },
            [](const QDate&) { return std::optional<QDate>(); }},
        DateCase{"Letters", QDateTimeEdit::NoSection,
                 [](const QString&, const QDate&) { return QString("tomorrow"); }, Unchanged},
        DateCase{"Sql", QDateTimeEdit::NoSection,
                 [](const QString&, const QDate&) { return QString("'; drop table DIARYTWO; --"); },
                 Unchanged},
        DateCase{"NonAscii", QDateTimeEdit::NoSection,
                 [](const QString&, const QDate&) { return QString("\u00BD \u20AC \u4E2D"); },
                 Unchanged},
        DateCase{"Control", QDateTimeEdit::NoSection,
                 [](const QString&, const QDate&) { return QString("\t\x01\x1b"); }, Unchanged}),
    [](const auto& info) { return std::string(info.param.name); });
