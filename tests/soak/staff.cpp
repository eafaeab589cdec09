/*
 * Random choices are turned into real mouse clicks and key presses on the two main windows and the
 * details window, with a wait for the interface to settle after most steps. Act picks one action;
 * opening the details leads through WorkOn to a few edits and deletes and then to the close. Boxes
 * are caught around each step: while posting or deleting they become part of the journal entry,
 * elsewhere an unexpected one becomes a problem. All choices draw on one seeded generator, so
 * adding or removing a Pick shifts every later choice.
 */
#include "staff.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "diarystats/diarydetails.h"
#include "diarystats/main.h"
#include "grid/data_grid.h"
#include "grid/filter_header.h"
#include "grid/filter_popup.h"
#include "insurance/main.h"
#include "other_user.h"
#include "support/box_catcher.h"
#include "support/grid_input.h"
#include "support/login_driver.h"
#include "support/ui_test_support.h"

namespace mirolet::soak {

namespace {

const QString kSubject = QStringLiteral("cxGrid1DBTableView1SUBJECT");
const QString kRetrieve = QStringLiteral("Retrieve data?");

// The boxes' texts on one line.
std::string Texts(const test::BoxCatcher& boxes) {
  std::string texts = boxes.Texts();
  // The loop ends because the replacement holds no line break itself.
  for (std::size_t at; (at = texts.find('\n')) != std::string::npos;) texts.replace(at, 1, " / ");
  return texts;
}

}  // namespace

Staff::Staff(insurance::TfrmMain& payments, diarystats::TfrmMain& diary, OtherUser& otherUser,
             QString practicePath, unsigned seed)
    : payments_(payments),
      diary_(diary),
      otherUser_(otherUser),
      practicePath_(std::move(practicePath)),
      random_(seed) {}

void Staff::Act() {
  ++actions_;
  int choice = Pick(100);
  // For finding what a change of memory comes with: only the actions between two numbers.
  static const char* only = std::getenv("MIROLET_SOAK_ONLY");
  // With "20-32" a choice of 57 becomes 20 + 57 % 12 = 29, a filter on the payments grid. The max
  // keeps "5-5" from dividing by zero, and text without two numbers leaves the choice as it was.
  int low = 0, high = 100;
  if (only != nullptr && std::sscanf(only, "%d-%d", &low, &high) == 2)
    choice = low + choice % std::max(1, high - low);
  // Each test is an upper bound, so the width of a band is its share in a hundred: 4 for each
  // login, and the 48 left over from 52 to 99 for the details window.
  if (choice < 4)
    LogInPayments();
  else if (choice < 8)
    LogInDiary();
  else if (choice < 20)
    Sort(*payments_.cxGrid1);
  else if (choice < 32)
    Filter(*payments_.cxGrid1);
  else if (choice < 42)
    Sort(*diary_.cxGrid1);
  else if (choice < 52)
    Filter(*diary_.cxGrid1);
  else
    OpenDetails();
  QTest::qWait(Pick(60));
}

void Staff::LogInPayments() {
  test::LoginInput input;
  input.practice = practicePath_;
  // The catcher and the login answer must be armed before the trigger, because the dialogs come up
  // as its result. Yes accepts the question about retrieving data, the only box allowed here.
  test::BoxCatcher boxes(QStringLiteral("Yes"));
  auto answered = test::AnswerNextLogin(input);
  payments_.LogIn1->trigger();
  test::Settle();
  if (!*answered) Problem("payments: the login dialog was not answered");
  for (const test::MessageBoxSeen& box : boxes.Seen())
    if (box.text != kRetrieve) Problem("payments login: " + box.text.toStdString());
}

void Staff::LogInDiary() {
  test::LoginInput input;
  input.practice = practicePath_;
  test::BoxCatcher boxes;
  auto answered = test::AnswerNextLogin(input);
  diary_.LogIn1->trigger();
  test::Settle();
  if (!*answered) Problem("diary: the login dialog was not answered");
  if (!boxes.Seen().empty()) Problem("diary login: " + Texts(boxes));
}

void Staff::Sort(grid::DataGrid& grid) {
  grid::FilterHeaderView* header = grid.Header();
  const int column = Pick(header->count());
  // A hidden column has nothing to click; the action still counts as done.
  if (header->isSectionHidden(column)) return;
  test::BoxCatcher boxes;
  const QPoint at(header->sectionViewportPosition(column) + 6, header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
  test::Settle();
  if (!boxes.Seen().empty()) Problem("sort: " + Texts(boxes));
}

void Staff::Filter(grid::DataGrid& grid) {
  grid::FilterHeaderView* header = grid.Header();
  const int column = Pick(header->count());
  if (header->isSectionHidden(column)) return;
  test::BoxCatcher boxes;
  const QRect button = header->FilterButtonRect(column);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, button.center());
  // The click returns no popup, so the active one is looked up until it is a visible FilterPopup.
  // A popup of another kind leaves the pointer null and the wait goes on.
  grid::FilterPopup* popup = nullptr;
  const bool shown = test::ProcessUntil([&] {
    popup = qobject_cast<grid::FilterPopup*>(QApplication::activePopupWidget());
    return popup != nullptr && popup->isVisible();
  });
  if (!shown) {
    Problem("filter: no list opened");
    return;
  }
  QListWidget* list = popup->List();
  // "(All)" now and then, so that the rows come back.
  const int entry = Pick(3) == 0 || list->count() < 2 ? 0 : 1 + Pick(list->count() - 1);
  // For a list of 8, one time in three takes entry 0 and the others take 1 + Pick(7), that is 1 to
  // 7. A list of one entry takes 0 without calling Pick(0), which would divide by zero.
  QListWidgetItem* item = list->item(entry);
  // The rectangle is in viewport coordinates, so an entry out of view has to be scrolled in before
  // it can be hit.
  list->scrollToItem(item);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
  test::ProcessUntil([&] { return QApplication::activePopupWidget() == nullptr; });
  test::Settle();
  if (!boxes.Seen().empty()) Problem("filter: " + Texts(boxes));
}

bool Staff::ClickRow(grid::DataGrid& grid, int row, const QString& column) {
  QTableView* view = grid.View();
  const QModelIndex cell = view->model()->index(row, grid.ColumnIndex(column));
  if (!cell.isValid()) return false;
  view->scrollTo(cell);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
  test::Settle();
  // Callers read the current record next, so a click that did not move to the row must not pass as
  // a success.
  return view->currentIndex().row() == row;
}

void Staff::OpenDetails() {
  grid::DataGrid& grid = *diary_.cxGrid1;
  const int rows = grid.RowCountShown();
  // An empty grid gives Pick nothing to choose from, so this action becomes a login instead.
  if (!diary_.IBDatabase1.Connected() || rows == 0) {
    LogInDiary();
    return;
  }
  const int row = Pick(rows);
  QTableView* view = grid.View();
  const QModelIndex cell = view->model()->index(row, 1);
  view->scrollTo(cell);
  const QPoint at = view->visualRect(cell).center();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
  // Boxes before the window opens and after it closes (the summary read again) are caught
  // here; those inside it by the step that meets them.
  std::optional<test::BoxCatcher> outside(std::in_place);
  std::string outsideTexts;
  bool worked = false;
  // Registered before the double click that opens the window, since the handler does all the work
  // while the window is up. It writes to locals of this method, which is why the method waits for
  // it below.
  auto opened =
      test::OnNextModal<diarystats::TfrmDiaryDetails>([&](diarystats::TfrmDiaryDetails* details) {
        // The texts are saved first, as the reset discards the catcher that holds them.
        outsideTexts += Texts(*outside);
        outside.reset();
        worked = true;
        WorkOn(*details);
        outside.emplace();
      });
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
  if (!test::ProcessUntil([&] { return *opened; }) || !worked) {
    Problem("the details window did not open: " + outsideTexts);
    return;
  }
  ++detailsOpened_;
  test::Settle();
  if (outside) outsideTexts += Texts(*outside);
  if (!outsideTexts.empty()) Problem("details: " + outsideTexts);
}

void Staff::WorkOn(diarystats::TfrmDiaryDetails& details) {
  // Turns most of the other user's changes onto this patient, to provoke conflicts; CloseDetails
  // takes the focus back.
  otherUser_.Focus(details.PatientAccount);
  test::ProcessUntil([&] { return details.PatAppts.Active(); });
  // A look at the list while reception works on the same patient.
  QTest::qWait(50 + Pick(250));
  const int steps = 1 + Pick(4);
  for (int i = 0; i < steps; ++i) {
    // One step in four is a delete, so a visit makes one to four changes at most.
    if (Pick(4) == 0)
      DeleteOne(details);
    else
      EditOne(details);
    QTest::qWait(Pick(150));
  }
  CloseDetails(details);
}

void Staff::EditOne(diarystats::TfrmDiaryDetails& details) {
  grid::DataGrid& grid = *details.cxGrid1;
  if (grid.RowCountShown() == 0) return;
  const int row = Pick(grid.RowCountShown());
  QLineEdit* editor = test::OpenTextEditor(grid, row, kSubject);
  if (editor == nullptr) {
    Problem("edit: no editor opened");
    return;
  }
  JournalEntry entry;
  // Read while the row is still being edited, before the post can move or reload the data.
  entry.activityId = details.PatAppts.FieldByName("ACTIVITYID").AsLargeInt();
  // The counter never restarts, so "staff 41" occurs once in a run and Compare can find the edit
  // by its text alone.
  entry.subject = "staff " + std::to_string(++typed_);
  test::TypeText(editor, QString::fromStdString(entry.subject));
  // Reception's change may land between the typing and the post.
  QTest::qWait(Pick(200));
  {
    // This catcher covers the post alone. A box met while cancelling below must not make the edit
    // count as reported.
    test::BoxCatcher boxes;
    test::PressNavigator(grid, grid::NavigatorButton::Post);
    test::Settle();
    entry.reported = !boxes.Seen().empty();
    entry.message = Texts(boxes);
  }
  // A refused post leaves the row in editing, and it has to be cancelled before the next step. If
  // no box appeared, the entry stays unreported as well, and Compare will count it as lost.
  if (details.PatAppts.State() == data::DataSetState::Edit) {
    if (!entry.reported) Problem("edit: left in editing without a word: " + entry.subject);
    test::BoxCatcher boxes;
    test::PressNavigator(grid, grid::NavigatorButton::Cancel);
    test::Settle();
    if (!boxes.Seen().empty()) Problem("cancel: " + Texts(boxes));
  }
  journal_.push_back(entry);
}

void Staff::DeleteOne(diarystats::TfrmDiaryDetails& details) {
  grid::DataGrid& grid = *details.cxGrid1;
  if (grid.RowCountShown() == 0) return;
  // The delete acts on the current row, so the journal would name the wrong appointment if the
  // click had missed.
  if (!ClickRow(grid, Pick(grid.RowCountShown()), kSubject)) {
    Problem("delete: the row did not become current");
    return;
  }
  JournalEntry entry;
  entry.kind = JournalEntry::Kind::Delete;
  entry.activityId = details.PatAppts.FieldByName("ACTIVITYID").AsLargeInt();
  QTest::qWait(Pick(200));
  test::BoxCatcher boxes;
  // Nothing was asked of the window if the button could not be pressed, so no entry is made.
  if (!test::PressNavigator(grid, grid::NavigatorButton::Delete)) return;
  test::Settle();
  entry.reported = !boxes.Seen().empty();
  entry.message = Texts(boxes);
  journal_.push_back(entry);
}

void Staff::CloseDetails(diarystats::TfrmDiaryDetails& details) {
  test::BoxCatcher boxes;
  details.close();
  test::Settle();
  // A window that refuses to close may still hold an edit; it is cancelled and the close tried
  // once more.
  if (details.isVisible()) {
    Problem("the details window stayed open: " + Texts(boxes));
    test::PressNavigator(*details.cxGrid1, grid::NavigatorButton::Cancel);
    details.close();
  }
  otherUser_.Focus(0);
}

}  // namespace mirolet::soak
