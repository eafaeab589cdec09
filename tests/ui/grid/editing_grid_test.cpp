// An editable grid with a navigator bar over a query with update statements: in-place
// editing posted when the row is left, refused posts, Windows-1252 text, dates, the navigator,
// deleting, and no inserting.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QScreen>
#include <QTableView>
#include <QTest>

#include "grid/cp1252.h"
#include "grid/date_editor.h"
#include "grid_fixtures.h"

using namespace mirolet::grid;
using grid_test::Diary;
using mirolet::data::DataSetState;

namespace {

void Show(QWidget& w) {
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
}

QModelIndex Cell(Diary& d, int shownRow, const char* column) {
  return d.grid.View()->model()->index(shownRow, d.Column(column));
}

// Double-clicks a cell and gives back the editor that opened on it.
template <class Editor>
Editor* OpenEditor(Diary& d, int shownRow, const char* column) {
  QTableView* view = d.grid.View();
  const QRect cell = view->visualRect(Cell(d, shownRow, column));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
  Editor* editor = nullptr;
  grid_test::ProcessUntil([&] {
    editor = qobject_cast<Editor*>(view->indexWidget(Cell(d, shownRow, column)));
    return editor != nullptr && editor->isVisible();
  });
  return editor;
}

// Types text as keys (any character, not only those with a key of their own).
void Retype(QLineEdit* editor, const QString& text) {
  editor->selectAll();
  for (const QChar c : text) {
    QTest::sendKeyEvent(QTest::Press, editor, Qt::Key_unknown, QString(c), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, editor, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

void Press(Diary& d, NavigatorButton which) {
  QAbstractButton* button = d.grid.NavigatorButtonWidget(which);
  ASSERT_TRUE(button->isEnabled()) << button->toolTip().toStdString();
  QTest::mouseClick(button, Qt::LeftButton);
}

bool Enabled(Diary& d, NavigatorButton which) {
  return d.grid.NavigatorButtonWidget(which)->isEnabled();
}

constexpr const char* kDate = "cxGrid1DBTableView1STARTDATE";
constexpr const char* kStart = "cxGrid1DBTableView1STARTTIME";
constexpr const char* kSubject = "cxGrid1DBTableView1SUBJECT";

}  // namespace

TEST(EditingGrid, LeavingAnEditedRowPostsItThroughTheModifyStatement) {
  Diary d;
  Show(d.grid);
  QLineEdit* editor = OpenEditor<QLineEdit>(d, 1, kSubject);
  ASSERT_NE(editor, nullptr);
  // Qt's own limit: the editor cuts no stored value; the column's length is checked when the
  // edit is taken.
  EXPECT_EQ(editor->maxLength(), 32767);
  Retype(editor, "Crown fitting");
  QTest::keyClick(editor, Qt::Key_Down);
  grid_test::Settle();
  EXPECT_TRUE(d.errors.empty()) << d.errors.front();
  EXPECT_EQ(d.statements, std::vector<std::string>{"update DIARY"});
  EXPECT_EQ(d.StoredSubject(2), "Crown fitting");
  EXPECT_EQ(d.reopens, 1);
  // The rows were read anew; the posted row is current in the query and in the view.
  EXPECT_EQ(d.query->State(), DataSetState::Browse);
  EXPECT_EQ(d.CurrentId(), 2);
  EXPECT_EQ(d.grid.View()->currentIndex().row(), d.query->RecNo());
  EXPECT_EQ(Cell(d, 1, kSubject).data().toString(), "Crown fitting");

  // A click on another row posts as well.
  editor = OpenEditor<QLineEdit>(d, 0, kStart);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->maxLength(), 32767);
  Retype(editor, "08:15");
  QTableView* view = d.grid.View();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                    view->visualRect(Cell(d, 2, kSubject)).center());
  grid_test::Settle();
  EXPECT_TRUE(d.errors.empty());
  EXPECT_EQ(d.Stored("STARTTIME", 1), "08:15");
  EXPECT_EQ(d.StoredSubject(1), "Check-up");
  EXPECT_EQ(d.reopens, 2);
}

TEST(EditingGrid, MovingOffAnUnchangedRowPostsNothing) {
  Diary d;
  Show(d.grid);
  QLineEdit* editor = OpenEditor<QLineEdit>(d, 0, kSubject);
  ASSERT_NE(editor, nullptr);
  QTest::keyClick(editor, Qt::Key_Down);
  grid_test::Settle();
  EXPECT_TRUE(d.statements.empty());
  EXPECT_EQ(d.query->RecNo(), 1);
  EXPECT_EQ(d.query->State(), DataSetState::Browse);
}

TEST(EditingGrid, RefusedPostKeepsTheRowCurrentInEditingWithTypedValues) {
  Diary d;
  Show(d.grid);
  QLineEdit* editor = OpenEditor<QLineEdit>(d, 0, kSubject);
  ASSERT_NE(editor, nullptr);
  Retype(editor, "refused");
  QTest::keyClick(editor, Qt::Key_Down);
  ASSERT_TRUE(grid_test::ProcessUntil([&] { return !d.errors.empty(); }));
  grid_test::Settle();
  ASSERT_EQ(d.errors.size(), 1u);
  EXPECT_NE(d.errors[0].find("SUBJECT_ALLOWED"), std::string::npos) << d.errors[0];
  EXPECT_EQ(d.query->State(), DataSetState::Edit);
  EXPECT_EQ(d.query->RecNo(), 0);
  EXPECT_EQ(d.grid.View()->currentIndex().row(), 0);
  EXPECT_EQ(d.query->FieldByName("SUBJECT").AsString(), "refused");
  EXPECT_EQ(Cell(d, 0, kSubject).data().toString(), "refused");
  EXPECT_EQ(d.StoredSubject(1), "Check-up");
  EXPECT_TRUE(Enabled(d, NavigatorButton::Post));

  // The navigator reports its own refusals at once; the row still stays.
  d.errors.clear();
  Press(d, NavigatorButton::Next);
  ASSERT_EQ(d.errors.size(), 1u);
  EXPECT_EQ(d.query->RecNo(), 0);
  EXPECT_EQ(d.query->State(), DataSetState::Edit);

  // Cancel gives back the values as read.
  Press(d, NavigatorButton::Cancel);
  EXPECT_EQ(d.query->State(), DataSetState::Browse);
  EXPECT_EQ(Cell(d, 0, kSubject).data().toString(), "Check-up");
  EXPECT_FALSE(Enabled(d, NavigatorButton::Post));
}

TEST(EditingGrid, TextGoesBackAsWindows1252Bytes) {
  Diary d;
  Show(d.grid);
  EXPECT_EQ(Cell(d, 2, kSubject).data().toString(), "Caf\u00E9 \u20AC");
  QLineEdit* editor = OpenEditor<QLineEdit>(d, 1, kSubject);
  ASSERT_NE(editor, nullptr);
  Retype(editor, "Cr\u00E8me \u00A35 \u2013 ok");
  Press(d, NavigatorButton::Post);
  EXPECT_TRUE(d.errors.empty());
  EXPECT_EQ(d.StoredSubject(2),
            "Cr\xE8me \xA3"
            "5 \x96 ok");

  // Changing another value of a row keeps its text byte for byte.
  editor = OpenEditor<QLineEdit>(d, 2, kStart);
  ASSERT_NE(editor, nullptr);
  Retype(editor, "12:00");
  Press(d, NavigatorButton::Post);
  EXPECT_TRUE(d.errors.empty());
  EXPECT_EQ(d.Stored("STARTTIME", 3), "12:00");
  EXPECT_EQ(d.StoredSubject(3), "Caf\xE9 \x80");
}

TEST(EditingGrid, CharacterWithoutAWindows1252ByteIsRefused) {
  Diary d;
  Show(d.grid);
  QLineEdit* editor = OpenEditor<QLineEdit>(d, 0, kSubject);
  ASSERT_NE(editor, nullptr);
  Retype(editor, "Zo\u0142\u0105dek");  // Polish letters: not in the code page
  QTest::keyClick(editor, Qt::Key_Return);
  ASSERT_TRUE(grid_test::ProcessUntil([&] { return !d.errors.empty(); }));
  EXPECT_NE(d.errors[0].find("Field 'SUBJECT': the character '\u0142' (U+0142) cannot be stored"),
            std::string::npos)
      << d.errors[0];
  EXPECT_EQ(d.query->FieldByName("SUBJECT").AsString(), "Check-up");
  // The typed text stays on its row, in editing, and refuses the row: leaving it writes
  // nothing and stays.
  EXPECT_EQ(d.query->State(), DataSetState::Edit);
  EXPECT_EQ(Cell(d, 0, kSubject).data().toString(), "Zo\u0142\u0105dek");
  d.errors.clear();
  QTest::keyClick(d.grid.View(), Qt::Key_Down);
  grid_test::Settle();
  ASSERT_EQ(d.errors.size(), 1u);
  EXPECT_NE(d.errors[0].find("Field 'SUBJECT'"), std::string::npos) << d.errors[0];
  EXPECT_EQ(d.query->RecNo(), 0);
  EXPECT_EQ(d.grid.View()->currentIndex().row(), 0);
  EXPECT_TRUE(d.statements.empty());
  // Esc cancels the edit: the stored text is back.
  QTest::keyClick(d.grid.View(), Qt::Key_Escape);
  grid_test::Settle();
  EXPECT_EQ(d.query->State(), DataSetState::Browse);
  EXPECT_EQ(Cell(d, 0, kSubject).data().toString(), "Check-up");
  QTest::keyClick(d.grid.View(), Qt::Key_Down);
  grid_test::Settle();
  EXPECT_EQ(d.query->RecNo(), 1);
  EXPECT_TRUE(d.statements.empty());
  EXPECT_EQ(d.StoredSubject(1), "Check-up");
}

TEST(EditingGrid, DatesAreTypedWholeOrChosenFromACalendar) {
  Diary d;
  Show(d.grid);
  DateEditor* editor = OpenEditor<DateEditor>(d, 0, kDate);
  ASSERT_NE(editor, nullptr);
  const auto shortDate = [](const QDate& date) {
    return QLocale::system().toString(date, QLocale::ShortFormat);
  };
  EXPECT_EQ(editor->text(), shortDate(QDate(2024, 3, 1)));
  // The whole date typed in the locale's own short form.
  editor->selectAll();
  QTest::keyClicks(editor, shortDate(QDate(2024, 5, 6)));
  Press(d, NavigatorButton::Post);
  EXPECT_TRUE(d.errors.empty()) << d.errors.front();
  EXPECT_EQ(d.Stored("STARTDATE", 1), "2024-05-06");
  EXPECT_EQ(Cell(d, 0, kDate).data().toString(), shortDate(QDate(2024, 5, 6)));

  // Alt+Down opens the calendar; a day chosen there is the editor's date.
  editor = OpenEditor<DateEditor>(d, 1, kDate);
  ASSERT_NE(editor, nullptr);
  QTest::keyClick(editor, Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(grid_test::ProcessUntil([&] { return editor->CalendarOpen(); }));
  editor->Calendar()->setSelectedDate(QDate(2024, 7, 8));
  QTest::keyClick(editor->Calendar()->focusWidget(), Qt::Key_Return);
  ASSERT_TRUE(grid_test::ProcessUntil([&] { return !editor->CalendarOpen(); }));
  EXPECT_EQ(editor->text(), shortDate(QDate(2024, 7, 8)));
  Press(d, NavigatorButton::Post);
  EXPECT_TRUE(d.errors.empty());
  EXPECT_EQ(d.Stored("STARTDATE", 2), "2024-07-08");

  // An empty date opened and left untouched stays empty.
  editor = OpenEditor<DateEditor>(d, 2, kDate);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), "");
  QTest::keyClick(editor, Qt::Key_Return);
  grid_test::Settle();
  EXPECT_EQ(d.query->State(), DataSetState::Browse);
  EXPECT_EQ(d.Stored("STARTDATE", 3), "(null)");
}

TEST(EditingGrid, NavigatorMovesEditsPostsCancelsAndRefreshes) {
  Diary d;
  Show(d.grid);
  const char* hints[] = {
      "First record", "Prior record",           "Next record", "Last record",   "Delete record",
      "Edit record",  "Post edit (Ctrl+Enter)", "Cancel edit", "Refresh record"};
  for (int i = 0; i < kNavigatorButtonCount; ++i) {
    QAbstractButton* button = d.grid.NavigatorButtonWidget(static_cast<NavigatorButton>(i));
    EXPECT_TRUE(button->isVisibleTo(&d.grid));
    EXPECT_EQ(button->toolTip(), hints[i]);
  }
  EXPECT_FALSE(Enabled(d, NavigatorButton::First));
  EXPECT_FALSE(Enabled(d, NavigatorButton::Prior));
  EXPECT_FALSE(Enabled(d, NavigatorButton::Post));
  EXPECT_FALSE(Enabled(d, NavigatorButton::Cancel));
  Press(d, NavigatorButton::Next);
  EXPECT_EQ(d.CurrentId(), 2);
  EXPECT_EQ(d.grid.View()->currentIndex().row(), 1);
  Press(d, NavigatorButton::Last);
  EXPECT_EQ(d.CurrentId(), 3);
  EXPECT_FALSE(Enabled(d, NavigatorButton::Next));
  Press(d, NavigatorButton::Prior);
  EXPECT_EQ(d.CurrentId(), 2);
  Press(d, NavigatorButton::First);
  EXPECT_EQ(d.CurrentId(), 1);

  // Edit puts the row in editing and opens an editor on the current cell; post writes what
  // was typed.
  QTableView* view = d.grid.View();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                    view->visualRect(Cell(d, 0, kSubject)).center());
  Press(d, NavigatorButton::Edit);
  EXPECT_EQ(d.query->State(), DataSetState::Edit);
  EXPECT_TRUE(Enabled(d, NavigatorButton::Post));
  EXPECT_TRUE(Enabled(d, NavigatorButton::Cancel));
  EXPECT_FALSE(Enabled(d, NavigatorButton::Edit));
  EXPECT_FALSE(Enabled(d, NavigatorButton::Refresh));
  auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(Cell(d, 0, kSubject)));
  ASSERT_NE(editor, nullptr);
  Retype(editor, "Posted");
  Press(d, NavigatorButton::Post);
  EXPECT_EQ(d.StoredSubject(1), "Posted");
  EXPECT_EQ(d.query->State(), DataSetState::Browse);

  // Refresh reads the row again: a change made elsewhere shows.
  d.practice.Execute("update DIARY set SUBJECT = 'Changed elsewhere' where ACTIVITYID = 1");
  d.statements.clear();
  Press(d, NavigatorButton::Refresh);
  EXPECT_EQ(d.statements, std::vector<std::string>{"Select "});
  EXPECT_EQ(Cell(d, 0, kSubject).data().toString(), "Changed elsewhere");
  EXPECT_TRUE(d.errors.empty());
}

TEST(EditingGrid, NavigatorDeletesAtOnceCtrlDelAsksFirst) {
  Diary d;
  Show(d.grid);
  int asked = 0;
  bool answer = false;
  d.grid.ConfirmDelete = [&] { return ++asked, answer; };
  QTableView* view = d.grid.View();
  view->setFocus();
  Press(d, NavigatorButton::Next);
  QTest::keyClick(view, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(d.StoredSubject(2), "Filling");
  answer = true;
  QTest::keyClick(view, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(d.StoredSubject(2), "(no row)");
  EXPECT_EQ(d.grid.RowCountShown(), 2);
  // After the reload the first row is current.
  EXPECT_EQ(d.CurrentId(), 1);
  EXPECT_EQ(view->currentIndex().row(), 0);

  Press(d, NavigatorButton::Delete);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(d.StoredSubject(1), "(no row)");
  EXPECT_EQ(d.grid.RowCountShown(), 1);
  EXPECT_EQ(d.statements, (std::vector<std::string>{"delete from DIARY", "delete from DIARY"}));
  EXPECT_TRUE(d.errors.empty());
}

TEST(EditingGrid, NoWayToInsertARow) {
  Diary d;
  Show(d.grid);
  QTableView* view = d.grid.View();
  for (QAbstractButton* button : d.grid.findChildren<QAbstractButton*>())
    EXPECT_FALSE(button->toolTip().contains("Insert", Qt::CaseInsensitive));
  view->setFocus();
  QTest::keyClick(view, Qt::Key_Insert);
  Press(d, NavigatorButton::Last);
  QTest::keyClick(view, Qt::Key_Down);
  QTest::keyClick(view, Qt::Key_Down);
  grid_test::Settle();
  EXPECT_EQ(d.query->RecordCount(), 3u);
  EXPECT_EQ(d.grid.RowCountShown(), 3);
  EXPECT_EQ(d.query->State(), DataSetState::Browse);
  EXPECT_EQ(d.CurrentId(), 3);
  EXPECT_TRUE(d.statements.empty());
}

TEST(EditingGrid, EscapeCancelsAnEditedRow) {
  Diary d;
  Show(d.grid);
  QLineEdit* editor = OpenEditor<QLineEdit>(d, 0, kSubject);
  ASSERT_NE(editor, nullptr);
  Retype(editor, "Typed");
  EXPECT_EQ(d.query->State(), DataSetState::Edit);  // from the first key typed
  QTest::keyClick(editor, Qt::Key_Return);          // into the row, still not posted
  grid_test::Settle();
  EXPECT_EQ(d.query->State(), DataSetState::Edit);
  EXPECT_EQ(Cell(d, 0, kSubject).data().toString(), "Typed");
  QTest::keyClick(d.grid.View(), Qt::Key_Escape);
  EXPECT_EQ(d.query->State(), DataSetState::Browse);
  EXPECT_EQ(Cell(d, 0, kSubject).data().toString(), "Check-up");
  EXPECT_TRUE(d.statements.empty());
}

TEST(EditingGrid, TheViewFollowsTheQuery) {
  Diary d;
  Show(d.grid);
  d.query->MoveTo(2);
  EXPECT_EQ(d.grid.View()->currentIndex().row(), 2);
  d.query->Close();
  EXPECT_EQ(d.grid.RowCountShown(), 0);
  EXPECT_FALSE(Enabled(d, NavigatorButton::Next));
  d.query->Open();
  d.query->Locate("ACTIVITYID", 2);
  EXPECT_EQ(d.grid.View()->currentIndex().row(), 1);
  EXPECT_TRUE(d.grid.View()->selectionModel()->isRowSelected(1, {}));
}

TEST(EditingGrid, PendingEditCanBeTakenIntoTheRowOnRequest) {
  Diary d;
  Show(d.grid);
  QLineEdit* editor = OpenEditor<QLineEdit>(d, 0, kSubject);
  ASSERT_NE(editor, nullptr);
  Retype(editor, "Kept");
  d.grid.CommitPendingEdit();
  EXPECT_EQ(d.grid.View()->indexWidget(Cell(d, 0, kSubject)), nullptr);
  EXPECT_EQ(d.query->State(), DataSetState::Edit);
  EXPECT_EQ(d.query->FieldByName("SUBJECT").AsString(), "Kept");
  EXPECT_TRUE(d.statements.empty());  // not posted

  d.query->Cancel();
  editor = OpenEditor<QLineEdit>(d, 0, kSubject);
  ASSERT_NE(editor, nullptr);
  Retype(editor, "\u0141");
  EXPECT_THROW(d.grid.CommitPendingEdit(), Cp1252Error);
  EXPECT_EQ(d.query->FieldByName("SUBJECT").AsString(), "Check-up");
  grid_test::Settle();
  EXPECT_TRUE(d.errors.empty());  // thrown to the caller, not reported as well
  d.grid.CommitPendingEdit();     // no editor: nothing to do
}

// A save reads the list again (commit, then open): the view keeps its rows when they are as
// many, and draws again only what changed. Whatever it kept, the screen must show what a full
// repaint draws, changes made by others meanwhile included.
TEST(EditingGrid, AListReadAgainAfterASaveShowsEveryChange) {
  struct Case {
    const char* elsewhere;  // run on another connection before the save
    int resets;             // of the view's model
  };
  const Case cases[] = {
      {"update DIARY set SUBJECT = 'Changed elsewhere' where ACTIVITYID = 2", 0},
      {"insert into DIARY values (5, 7, '2024-03-05', '12:00', 'Added elsewhere')", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elsewhere);
    int resets = 0;
    Diary d;  // made after the count, so that its model and the handler go first
    Show(d.grid);
    QTableView* view = d.grid.View();
    QObject::connect(view->model(), &QAbstractItemModel::modelReset, &d.grid,
                     [&resets] { ++resets; });
    d.practice.Execute(c.elsewhere);
    QLineEdit* editor = OpenEditor<QLineEdit>(d, 0, kSubject);
    ASSERT_NE(editor, nullptr);
    Retype(editor, "Saved here");
    Press(d, NavigatorButton::Post);
    grid_test::Settle();
    QTest::qWait(50);  // the X server has what was drawn
    EXPECT_EQ(d.reopens, 1);
    EXPECT_EQ(resets, c.resets);
    EXPECT_EQ(Cell(d, 0, kSubject).data().toString(), "Saved here");
    EXPECT_EQ(d.CurrentId(), 1);
    EXPECT_EQ(view->currentIndex().row(), 0);

    QWidget* viewport = view->viewport();
    const QPoint at = viewport->mapTo(view->window(), QPoint(0, 0));
    const QImage onScreen = view->screen()
                                ->grabWindow(view->window()->winId(), at.x(), at.y(),
                                             viewport->width(), viewport->height())
                                .toImage()
                                .convertToFormat(QImage::Format_RGB32);
    const QImage repainted = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(onScreen == repainted) << "the screen shows cells not drawn again";
  }
}
