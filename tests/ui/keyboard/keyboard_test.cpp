// Both tools driven from the keyboard alone, under a window manager, as a person without a
// mouse works them: keys pressed on the X server (no mouse, no calls into the windows'
// handlers), the results read back from the windows and the database.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTableView>
#include <QToolButton>

#include "diary_fixture.h"
#include "diarystats/diarydetails.h"
#include "diarystats/main.h"
#include "drilldown/account_ledger_window.h"
#include "grid/filter_popup.h"
#include "grid/grid_view.h"
#include "grid/navigator_bar.h"
#include "insurance/company_accounts_window.h"
#include "insurance/main.h"
#include "login/login.h"
#include "mkpractice/schema.h"
#include "output/report_preview.h"
#include "support/test_database.h"
#include "support/ui_test_support.h"
#include "x_keys.h"

using namespace mirolet;
using keyboard_test::PressKeys;
using keyboard_test::TypeText;
using test::WaitUntil;

namespace {

bool HasFocusIn(const QWidget* widget) {
  const QWidget* focus = QApplication::focusWidget();
  return focus != nullptr && (focus == widget || widget->isAncestorOf(focus));
}

// Keys reach a window once the window manager has made it the active one.
void AwaitActive(QWidget* window) {
  ASSERT_TRUE(WaitUntil([window] { return window->isActiveWindow(); }))
      << window->windowTitle().toStdString() << " never became the active window";
}

QString PlainText(const QAction* action) {
  return action->text().remove(QLatin1Char('&'));
}

QMenu* OpenPopupMenu() {
  QMenu* menu = nullptr;
  WaitUntil([&] {
    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return menu != nullptr && menu->isVisible();
  });
  return menu;
}

// Goes down the open menu until the item reads `text`, then presses Return.
void ChooseFromMenu(const QString& text) {
  QMenu* menu = OpenPopupMenu();
  ASSERT_NE(menu, nullptr) << "no menu open to choose \"" << text.toStdString() << "\" from";
  for (int step = 0; step < 20; ++step) {
    QAction* active = menu->activeAction();
    if (active != nullptr && PlainText(active) == text) {
      PressKeys({"Return"});
      return;
    }
    PressKeys({"Down"});
    ASSERT_TRUE(WaitUntil([&] { return menu->activeAction() != active; }));
  }
  FAIL() << "the menu has no item \"" << text.toStdString() << "\"";
}

// The grid's context menu from the keyboard, and one of its items.
void FromContextMenu(const QString& item) {
  PressKeys({"shift+F10"});
  ChooseFromMenu(item);
}

// When the login dialog opens: the password, the server, Browse (opened and left with Esc),
// the practice and the user, each box reached with Tab, then Enter for OK.
std::shared_ptr<bool> LogInByKeys(const QString& practice) {
  return test::OnNextModal<login::TLog_In>([practice](login::TLog_In* dialog) {
    AwaitActive(dialog);
    ASSERT_TRUE(WaitUntil([&] { return HasFocusIn(dialog->Edit2); }));
    TypeText("demo");
    PressKeys({"Tab"});
    ASSERT_TRUE(WaitUntil([&] { return HasFocusIn(dialog->ComboBox1); }));
    PressKeys({"ctrl+a"});
    TypeText("local");
    PressKeys({"Tab"});
    ASSERT_TRUE(WaitUntil([&] { return HasFocusIn(dialog->SpeedButton1); }))
        << "Browse is not in the tab order";
    auto browsed = test::OnNextModal<QFileDialog>([](QFileDialog* files) {
      AwaitActive(files);
      PressKeys({"Escape"});
    });
    PressKeys({"space"});
    ASSERT_TRUE(WaitUntil([&] { return *browsed && test::ActiveModal() == dialog; }));
    PressKeys({"Tab"});
    ASSERT_TRUE(WaitUntil([&] { return HasFocusIn(dialog->ComboBox2); }));
    PressKeys({"ctrl+a"});
    TypeText(practice);
    PressKeys({"Tab"});
    ASSERT_TRUE(WaitUntil([&] { return HasFocusIn(dialog->Edit1); }));
    PressKeys({"ctrl+a"});
    TypeText("DEMO");
    PressKeys({"Return"});
  });
}

// Esc closes a drill-down or a preview.
template <class Window>
std::shared_ptr<bool> LeaveWithEscape(std::function<void(Window*)> look = nullptr) {
  return test::OnNextModal<Window>([look](Window* window) {
    AwaitActive(window);
    if (look) look(window);
    PressKeys({"Escape"});
  });
}

bool FilterListOpen() {
  return qobject_cast<grid::FilterPopup*>(QApplication::activePopupWidget()) != nullptr;
}

QString FirstCell(const grid::DataGrid& grid) {
  return grid.View()->model()->index(0, 0).data().toString();
}

// Sorting and filtering the first column from the grid's context menu.
void SortAndFilterFirstColumn(grid::DataGrid& grid, const QString& low, const QString& high) {
  PressKeys({"Home"});
  ASSERT_TRUE(WaitUntil([&] { return grid.View()->currentIndex().column() == 0; }));
  FromContextMenu("Sort descending");
  ASSERT_TRUE(WaitUntil([&] { return FirstCell(grid) == high; })) << FirstCell(grid).toStdString();
  FromContextMenu("Sort ascending");
  ASSERT_TRUE(WaitUntil([&] { return FirstCell(grid) == low; })) << FirstCell(grid).toStdString();
  FromContextMenu("No sorting");
  ASSERT_TRUE(
      WaitUntil([&] { return grid.View()->horizontalHeader()->sortIndicatorSection() < 0; }));

  // The filter list: arrows, Space chooses, Esc leaves it as it was, Enter on "(All)" clears.
  const int rows = grid.RowCountShown();
  FromContextMenu("Filter list...");
  ASSERT_TRUE(WaitUntil(FilterListOpen)) << "no filter list opened";
  PressKeys({"Down", "Down", "space"});
  ASSERT_TRUE(WaitUntil([&] { return grid.ColumnFilter(0) == high; }));
  EXPECT_EQ(grid.RowCountShown(), 1);
  FromContextMenu("Filter list...");
  ASSERT_TRUE(WaitUntil(FilterListOpen));
  PressKeys({"Up", "Escape"});
  ASSERT_TRUE(WaitUntil([] { return QApplication::activePopupWidget() == nullptr; }));
  EXPECT_EQ(grid.ColumnFilter(0), high);
  FromContextMenu("Filter list...");
  ASSERT_TRUE(WaitUntil(FilterListOpen));
  PressKeys({"Home", "Return"});
  ASSERT_TRUE(WaitUntil([&] { return !grid.ColumnFilter(0).has_value(); }));
  EXPECT_EQ(grid.RowCountShown(), rows);
}

// F10 and a lone Alt put the focus on the menu bar with "File" highlighted; Esc leaves it.
void MenuBarFromTheKeyboard(QMainWindow& window, QMenu* file) {
  QMenuBar* bar = window.menuBar();
  for (const char* key : {"F10", "alt"}) {
    SCOPED_TRACE(key);
    PressKeys({key});
    ASSERT_TRUE(
        WaitUntil([&] { return bar->hasFocus() && bar->activeAction() == file->menuAction(); }));
    EXPECT_FALSE(file->isVisible());
    PressKeys({"Escape"});
    ASSERT_TRUE(WaitUntil([&] { return !bar->hasFocus(); }));
  }
}

// File, then its item, from the keyboard: F10, Down opens the menu, Down to the item, Enter.
void FromFileMenu(const QString& item) {
  PressKeys({"F10", "Down"});
  ChooseFromMenu(item);
}

class KeyboardOnly : public ::testing::Test {
 protected:
  void TearDown() override {
    // A step that failed may have left a box or a window up.
    while (QWidget* modal = test::ActiveModal()) test::CloseModal(modal);
  }
};

}  // namespace

TEST_F(KeyboardOnly, DiaryStatisticsFromLoginToExit) {
  auto practice = test::MakeDiaryPractice("keys-diary");
  auto window = std::make_unique<diarystats::TfrmMain>();
  diarystats::frmMain = window.get();
  ASSERT_TRUE(test::ShowActive(*window));
  ASSERT_NO_FATAL_FAILURE(MenuBarFromTheKeyboard(*window, window->File1));

  auto loggedIn = LogInByKeys(QString::fromStdString(practice->Path()));
  FromFileMenu("Log In..");
  ASSERT_TRUE(WaitUntil([&] { return *loggedIn && window->cxGrid1->RowCountShown() == 2; }));
  grid::DataGrid& grid = *window->cxGrid1;
  ASSERT_TRUE(WaitUntil([&] { return HasFocusIn(grid.View()); }));

  // Enter on Bob Jones's row opens his one appointment; it is edited and posted by keys.
  PressKeys({"ctrl+Home"});
  for (int step = 0; step < 3 && window->IBQuery1.FieldByName("ACCOUNT").AsInteger() != 302;
       ++step) {
    PressKeys({"Down"});
    WaitUntil([&] { return window->IBQuery1.FieldByName("ACCOUNT").AsInteger() == 302; }, 2000);
  }
  ASSERT_EQ(window->IBQuery1.FieldByName("ACCOUNT").AsInteger(), 302);
  auto edited =
      test::OnNextModal<diarystats::TfrmDiaryDetails>([&](diarystats::TfrmDiaryDetails* details) {
        AwaitActive(details);
        data::Query& appts = details->PatAppts;
        ASSERT_TRUE(WaitUntil([&] { return appts.Active() && appts.RecordCount() == 1; }));
        QTableView* view = details->cxGrid1->View();
        ASSERT_TRUE(WaitUntil([&] { return HasFocusIn(view); }));
        const auto editing = [&] { return appts.State() == data::DataSetState::Edit; };
        const auto editorClosed = [&] {
          return !static_cast<grid::GridTableView*>(view)->EditorOpen();
        };

        // Enter ends the cell's edit and does not post; Ctrl+Enter posts.
        PressKeys({"End", "F2", "End"});
        TypeText(" moved");
        PressKeys({"Return"});
        ASSERT_TRUE(WaitUntil([&] { return editing() && editorClosed(); }));
        EXPECT_EQ(test::StoredSubject(*practice, 5), "Today");
        PressKeys({"ctrl+Return"});
        ASSERT_TRUE(WaitUntil([&] { return !editing(); })) << "Ctrl+Enter did not post";
        EXPECT_EQ(test::StoredSubject(*practice, 5), "Today moved");

        // Ctrl+Enter with the editor still open posts what it holds.
        PressKeys({"F2", "End"});
        TypeText(" again");
        PressKeys({"ctrl+Return"});
        ASSERT_TRUE(WaitUntil(
            [&] { return appts.State() == data::DataSetState::Browse && editorClosed(); }));
        EXPECT_EQ(test::StoredSubject(*practice, 5), "Today moved again");

        // The navigator's post button: Tab reaches it, Space presses it; its hint names the key.
        QAbstractButton* post =
            details->cxGrid1->NavigatorButtonWidget(grid::NavigatorButton::Post);
        EXPECT_EQ(post->toolTip(), "Post edit (Ctrl+Enter)");
        PressKeys({"F2", "End"});
        TypeText("!");
        PressKeys({"Return", "Tab"});
        ASSERT_TRUE(WaitUntil([&] { return post->hasFocus(); })) << "Tab does not reach Post";
        EXPECT_EQ(test::StoredSubject(*practice, 5), "Today moved again");
        PressKeys({"space"});
        ASSERT_TRUE(WaitUntil([&] { return !editing(); })) << "Space on Post did not post";
        EXPECT_EQ(test::StoredSubject(*practice, 5), "Today moved again!");

        // Esc still cancels an edit.
        // Posting disabled the button: the focus went on to the rows.
        ASSERT_TRUE(WaitUntil([&] { return HasFocusIn(view); }));
        PressKeys({"F2", "End"});
        TypeText("?");
        PressKeys({"Return", "Escape"});
        ASSERT_TRUE(WaitUntil([&] { return !editing(); }));
        EXPECT_EQ(test::StoredSubject(*practice, 5), "Today moved again!");
        PressKeys({"alt+F4"});
      });
  PressKeys({"Return"});
  ASSERT_TRUE(WaitUntil([&] { return *edited && test::ActiveModal() == nullptr; }));

  ASSERT_TRUE(WaitUntil([&] { return HasFocusIn(grid.View()); }));
  ASSERT_NO_FATAL_FAILURE(SortAndFilterFirstColumn(grid, "301", "302"));

  // The ledger (Ctrl+L) and the print preview, each left with Esc.
  auto ledger = LeaveWithEscape<drilldown::TfrmAccountLedger>();
  PressKeys({"ctrl+l"});
  ASSERT_TRUE(WaitUntil([&] { return *ledger && test::ActiveModal() == nullptr; }));
  auto preview = LeaveWithEscape<output::ReportPreview>();
  FromContextMenu("Print preview...");
  ASSERT_TRUE(WaitUntil([&] { return *preview && test::ActiveModal() == nullptr; }));

  // File, Exit, and Enter for "Yes" to "Close this program?".
  auto confirmed = test::OnNextModal<QMessageBox>([](QMessageBox* box) {
    AwaitActive(box);
    EXPECT_EQ(box->text(), "Close this program?");
    PressKeys({"Return"});
  });
  FromFileMenu("Exit");
  ASSERT_TRUE(WaitUntil([&] { return *confirmed && !window->isVisible(); }));
}

TEST_F(KeyboardOnly, PaymentsCheckerFromLoginToExit) {
  mirolet::testing::TestDatabase practice("keys-payments");
  practice::CreatePracticeSchema(practice.Admin());
  for (const char* sql : {
           "insert into HEALTHCO (COMNUMBER, NAME) values (1, 'Alpha Health')",
           "insert into HEALTHCO (COMNUMBER, NAME) values (2, 'Beta Care')",
           "insert into PATPER (ACCNUMBER, COMNUMBER) values (10, 1)",
           "insert into PATPER (ACCNUMBER, COMNUMBER) values (11, 2)",
           "insert into PATTREAT (TREATID, ACCNUMBER, CHARGE, INVNUMBER) values (1, 10, 40, 100)",
           "insert into PATTREAT (TREATID, ACCNUMBER, CHARGE, INVNUMBER) values (2, 11, 25, 200)",
       })
    practice.Execute(sql);
  auto window = std::make_unique<insurance::TfrmMain>();
  insurance::frmMain = window.get();
  ASSERT_TRUE(test::ShowActive(*window));
  ASSERT_NO_FATAL_FAILURE(MenuBarFromTheKeyboard(*window, window->File1));

  // A lone Alt, then Enter opens File and Enter chooses "Log In..."; Enter answers "Yes".
  auto loggedIn = LogInByKeys(QString::fromStdString(practice.Path()));
  auto retrieve = test::OnNextModal<QMessageBox>([](QMessageBox* box) {
    AwaitActive(box);
    EXPECT_EQ(box->text(), "Retrieve data?");
    PressKeys({"Return"});
  });
  PressKeys({"alt", "Return"});
  ChooseFromMenu("Log In...");
  grid::DataGrid& grid = *window->cxGrid1;
  ASSERT_TRUE(WaitUntil([&] { return *loggedIn && *retrieve && grid.RowCountShown() == 2; }));
  ASSERT_TRUE(WaitUntil([&] { return HasFocusIn(grid.View()); }));

  // Enter on a company opens its accounts; Esc closes them.
  auto accounts =
      LeaveWithEscape<insurance::TfrmCompanyAccounts>([](insurance::TfrmCompanyAccounts* w) {
        EXPECT_TRUE(WaitUntil([&] { return w->cxGrid1->RowCountShown() >= 0 && w->isVisible(); }));
      });
  PressKeys({"ctrl+Home", "Return"});
  ASSERT_TRUE(WaitUntil([&] { return *accounts && test::ActiveModal() == nullptr; }));

  ASSERT_NO_FATAL_FAILURE(SortAndFilterFirstColumn(grid, "Alpha Health", "Beta Care"));
  auto preview = LeaveWithEscape<output::ReportPreview>();
  FromContextMenu("Print preview...");
  ASSERT_TRUE(WaitUntil([&] { return *preview && test::ActiveModal() == nullptr; }));

  FromFileMenu("Exit");
  ASSERT_TRUE(WaitUntil([&] { return !window->isVisible(); }));
}
