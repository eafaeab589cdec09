// The diary statistics main window, driven as a user would, against the real server.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTableView>
#include <QTest>
#include <QWindow>

#include <optional>
#include <vector>

#include "diary_fixture.h"
#include "diarystats/diarydetails.h"
#include "diarystats/main.h"
#include "grid/filter_header.h"
#include "mkpractice/schema.h"
#include "support/box_catcher.h"
#include "support/login_driver.h"
#include "support/main_window_fixture.h"
#include "support/qt_printers.h"
#include "support/ui_test_support.h"

using namespace mirolet;
using diarystats::TfrmMain;
using test::AnswerNextLogin;
using test::AnswerNextMessageBox;

namespace {

// One practice serves the whole suite, so a test that changes rows has to make its own, as the
// double-click test does.
class DiaryWindow : public test::MainWindowTest<diarystats::TfrmMain, &diarystats::frmMain,
                                                test::WindowShow::Maximised> {
 protected:
  // release() hands ownership to the raw static pointer; TearDownTestSuite deletes it.
  static void SetUpTestSuite() { practice_ = test::MakeDiaryPractice("diary-ui").release(); }
  static void TearDownTestSuite() { delete practice_; }

  test::LoginInput Login(const mirolet::testing::TestDatabase& db) const {
    test::LoginInput input;
    input.practice = QString::fromStdString(db.Path());
    return input;
  }

  // The answer is arranged before the trigger because the dialog is up and gone again while
  // trigger() runs; by the next line the flag must already be set.
  void LogIn(const test::LoginInput& input) {
    auto answered = AnswerNextLogin(input);
    window_->LogIn1->trigger();
    EXPECT_TRUE(*answered);
  }

  int Rows() const { return window_->cxGrid1->RowCountShown(); }
  // Locate moves the query's current row, so a call also changes which record the window stands
  // on. An account without a row gives -1, which no count can be.
  int Appointments(int account) {
    data::Query& q = window_->IBQuery1;
    if (!q.Locate("ACCOUNT", account)) return -1;
    return q.FieldByName("NUMAPPT").AsInteger();
  }

  static mirolet::testing::TestDatabase* practice_;
};
mirolet::testing::TestDatabase* DiaryWindow::practice_ = nullptr;

}  // namespace

TEST_F(DiaryWindow, StartsMaximisedDisconnectedAndBlank) {
  EXPECT_EQ(window_->windowTitle(), "Mirolet Diary Statistics");
  EXPECT_TRUE(window_->isMaximized());
  EXPECT_EQ(window_->StatusText(), "");
  EXPECT_EQ(Rows(), 0);
  EXPECT_FALSE(window_->IBDatabase1.Connected());
  EXPECT_FALSE(window_->IBTransaction1.InTransaction());
  EXPECT_EQ(window_->LogIn1->text(), "Log In..");
}

TEST_F(DiaryWindow, HeaderCaptionsFitTheirColumns) {
  // The header draws a caption from 4 pixels in to 3 pixels short of its filter button.
  grid::FilterHeaderView* header = window_->cxGrid1->Header();
  // The header's own font is measured, since the widths mean nothing in another one.
  const QFontMetricsF metrics(header->font());
  const QStringList captions = {"Account",      "First",        "Surname",    "# appointments",
                                "# treatments", "£ treatments", "# invoices", "£ invoices",
                                "# payments",   "£ payments",   "Balanced"};
  // Has to stop the test on a mismatch: the loop below indexes captions by column.
  ASSERT_EQ(header->count(), captions.size());
  // Wider than its room even in Arial's widths: 60.45 pixels for 60 in the 83-pixel column.
  const QStringList cutShort = {"# payments"};
  for (int column = 0; column < header->count(); ++column) {
    const QString caption = header->model()->headerData(column, Qt::Horizontal).toString();
    EXPECT_EQ(caption, captions[column]);
    // The first usable pixel is position + 4 and the last is button - 3, both included, which
    // makes button - position - 6. A button starting 66 pixels into its column leaves 66 - 6 = 60.
    const int room = header->FilterButtonRect(column).left() - header->sectionPosition(column) - 6;
    const qreal width = metrics.horizontalAdvance(caption);
    // Compares two truths, so it fails both ways: when an unlisted caption is too wide, and when a
    // listed one has come to fit.
    EXPECT_EQ(width <= room, !cutShort.contains(caption))
        << caption.toStdString() << ": " << width << " pixels for " << room;
  }
}

TEST_F(DiaryWindow, LoginShowsTheSummaryAndCancelKeepsIt) {
  LogIn(Login(*practice_));
  EXPECT_EQ(window_->StatusText(),
            "Connected to localhost:" + QString::fromStdString(practice_->Path()));
  // One row for each account with appointments, 301 and 302, not one for each of the five
  // appointments.
  EXPECT_EQ(Rows(), 2);
  EXPECT_EQ(Appointments(301), 3) << "the future appointment is not counted";
  EXPECT_EQ(Appointments(302), 1) << "today's counts";
  EXPECT_TRUE(window_->IBTransaction1.InTransaction());

  auto cancelled = Login(*practice_);
  // Cancelling still counts as answering the dialog, so LogIn's own check holds for this call too.
  cancelled.confirm = false;
  LogIn(cancelled);
  EXPECT_EQ(Rows(), 2);
  EXPECT_TRUE(window_->StatusText().startsWith("Connected to"));
}

// A user's first start: no settings yet. The dialog opens with TCP/IP chosen, so a server named
// other than "local" is reached at once with the practice typed.
TEST_F(DiaryWindow, FirstLoginToANamedServerConnects) {
  // The second pass logs in while the window is still connected from the first, so changing from
  // one server name to the other is covered as well.
  for (const QString server : {"127.0.0.1", "localhost"}) {
    SCOPED_TRACE(server.toStdString());
    // Made anew in each pass, so the second server name is not met with settings left by the first
    // login.
    const test::FreshSettingsFolder settings;
    auto login = Login(*practice_);
    login.server = server;
    const test::BoxCatcher boxes;  // an error box fails the test instead of waiting
    auto answered = test::TypeNextLogin(login);
    window_->LogIn1->trigger();
    ASSERT_TRUE(*answered);
    EXPECT_TRUE(boxes.Seen().empty()) << boxes.Texts();
    EXPECT_TRUE(window_->IBDatabase1.Connected());
    EXPECT_EQ(window_->StatusText(),
              "Connected to " + server + ":" + QString::fromStdString(practice_->Path()));
    EXPECT_EQ(Rows(), 2);
  }
}

TEST_F(DiaryWindow, BrowsingTheMenuLeavesTheStatusLineAlone) {
  LogIn(Login(*practice_));
  const QString connected = "Connected to localhost:" + QString::fromStdString(practice_->Path());
  ASSERT_EQ(window_->StatusText(), connected);

  // File opened with the mouse, every entry hovered, then closed with Esc.
  QMenuBar* bar = window_->menuBar();
  const QPoint file = bar->actionGeometry(window_->File1->menuAction()).center();
  // Menus open and close through events, so each step waits for the menu's visibility before the
  // next one relies on it.
  QTest::mouseMove(bar, file);
  QTest::mouseClick(bar, Qt::LeftButton, {}, file);
  ASSERT_TRUE(test::WaitUntil([&] { return window_->File1->isVisible(); }));
  for (QAction* action : window_->File1->actions()) {
    QTest::mouseMove(window_->File1, window_->File1->actionGeometry(action).center());
    // Qt sends a status tip event when an action is hovered, and an action without a tip can blank
    // a status bar that way. The wait lets such events arrive before the text is checked.
    QTest::qWait(50);
  }
  QTest::keyClick(window_->File1, Qt::Key_Escape);
  ASSERT_TRUE(test::WaitUntil([&] { return !window_->File1->isVisible(); }));
  // Leaving the menu bar can send a last, empty status tip, so the pointer is moved away before
  // the final look.
  QTest::mouseMove(window_->Panel1, window_->Panel1->rect().center());
  QTest::qWait(50);
  EXPECT_EQ(window_->StatusText(), connected);
  window_->IBDatabase1.SetConnected(false);
}

// The first login succeeds on purpose: the failed second one must not leave the old practice's
// rows, status text or connection behind.
TEST_F(DiaryWindow, AFailedAttachWhileShowingLeavesItDropped) {
  LogIn(Login(*practice_));
  auto wrong = Login(*practice_);
  wrong.practice = "/var/lib/mirolet/test/no-such-practice.fdb";
  // The box appears while LogIn is still running, so its answer has to be arranged beforehand. The
  // optional stays empty if no box came, hence the ASSERT before it is dereferenced.
  auto box = AnswerNextMessageBox("OK");
  LogIn(wrong);
  ASSERT_TRUE(box->has_value());
  EXPECT_EQ((*box)->title, "Information");
  EXPECT_TRUE((*box)->text.contains("no-such-practice.fdb")) << (*box)->text.toStdString();
  EXPECT_EQ(window_->StatusText(), "Disconnected");
  EXPECT_EQ(Rows(), 0);
  EXPECT_FALSE(window_->IBDatabase1.Connected());
}

// The bare database can be attached but has no practice tables, so the connect succeeds and the
// summary's query is what fails. Unlike after a failed attach, the connection and its transaction
// stay open and just the rows are missing.
TEST_F(DiaryWindow, ASummaryThatFailsAfterAttachIsLostButStaysConnected) {
  mirolet::testing::TestDatabase bare("diary-bare");
  auto box = AnswerNextMessageBox("OK");
  LogIn(Login(bare));
  ASSERT_TRUE(box->has_value());
  EXPECT_EQ((*box)->title, "Information");
  EXPECT_TRUE((*box)->text.contains("DIARYTWO")) << (*box)->text.toStdString();
  EXPECT_TRUE(window_->IBDatabase1.Connected());
  EXPECT_TRUE(window_->StatusText().startsWith("Connected to"));
  EXPECT_TRUE(window_->IBTransaction1.InTransaction()) << "summary lost: transaction active";
  EXPECT_EQ(Rows(), 0);
  window_->IBDatabase1.SetConnected(false);
}

TEST_F(DiaryWindow, APracticeOfSqlDialect1IsRefusedAtTheConnect) {
  // Built with the same schema statements as a normal practice, so the dialect is what gets it
  // refused and not a missing table.
  const mirolet::testing::Dialect1Database old("diary-dialect1",
                                               practice::PracticeSchemaStatements());
  auto login = Login(*practice_);
  login.practice = QString::fromStdString(old.Path());
  auto box = AnswerNextMessageBox("OK");
  LogIn(login);
  ASSERT_TRUE(box->has_value());
  EXPECT_EQ((*box)->title, "Information");
  EXPECT_EQ((*box)->text,
            "This practice database uses SQL dialect 1; these tools read only SQL dialect 3 "
            "databases.");
  EXPECT_FALSE(window_->IBDatabase1.Connected());
  EXPECT_FALSE(window_->StatusText().startsWith("Connected to"))
      << window_->StatusText().toStdString();
  EXPECT_FALSE(window_->IBTransaction1.InTransaction());
  EXPECT_EQ(Rows(), 0);
}

// The summary's load blocks the window for as long as the server takes: the wait cursor shows
// meanwhile, and is gone after, also when the load fails (before its error box comes up).
TEST_F(DiaryWindow, TheSummaryLoadShowsTheWaitCursorUntilItEnds) {
  mirolet::testing::TestDatabase bare("diary-cursor");  // no tables: the summary fails
  const struct {
    const char* what;
    const mirolet::testing::TestDatabase* db;
    bool fails;
  } cases[] = {{"loaded", practice_, false}, {"failed", &bare, true}};
  // A null override cursor means that none is set, which is reported as the plain arrow.
  auto Shape = [] {
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor == nullptr ? Qt::ArrowCursor : cursor->shape();
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Qt::CursorShape> during;
    // The window's own handlers are kept and called from the wrappers, so the load works as usual
    // while the cursor is noted. They are captured by value, because the members they came from
    // are overwritten on the next line.
    auto beforeOpen = window_->IBQuery1.BeforeOpen;
    window_->IBQuery1.BeforeOpen = [&, beforeOpen](data::Query& query) {
      during.push_back(Shape());
      beforeOpen(query);
    };
    auto calcFields = window_->IBQuery1.OnCalcFields;
    window_->IBQuery1.OnCalcFields = [&, calcFields](data::Query& query) {
      during.push_back(Shape());
      calcFields(query);
    };
    // Stays empty if no box comes up, and an empty optional is unequal to ArrowCursor, so a
    // missing box fails the comparison too.
    std::optional<Qt::CursorShape> underTheBox;
    std::shared_ptr<bool> box;
    if (c.fails)
      box = test::OnNextModal<QMessageBox>([&](QMessageBox* shown) {
        underTheBox = Shape();
        test::PressButton(shown, "OK");
      });
    LogIn(Login(*c.db));
    if (c.fails) {
      EXPECT_TRUE(*box);
      EXPECT_EQ(underTheBox, Qt::ArrowCursor) << "the error box is not shown busy";
    }
    // A good load gives 1 BeforeOpen plus 2 OnCalcFields calls, for accounts 301 and 302. A
    // failing one gets no further than BeforeOpen, which makes 1.
    ASSERT_EQ(during.size(), c.fails ? 1u : 3u) << "the open, then one look for each row";
    for (Qt::CursorShape shape : during) EXPECT_EQ(shape, Qt::WaitCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the cursor is back";
    // The wrappers refer to this pass's locals, so they must be gone before the pass ends;
    // otherwise the next pass would wrap them and call into dead variables.
    window_->IBQuery1.BeforeOpen = beforeOpen;
    window_->IBQuery1.OnCalcFields = calcFields;
    // Puts the window back to disconnected, so both cases start from the same state.
    window_->IBDatabase1.SetConnected(false);
  }
}

TEST_F(DiaryWindow, ExitAndTheCloseBoxAskTheSameQuestion) {
  LogIn(Login(*practice_));
  // Two lambdas have two different types; std::function gives them a common one so that the list
  // can be looped over.
  for (auto close : {std::function<void()>([&] { window_->Exit1->trigger(); }),
                     std::function<void()>([&] { window_->close(); })}) {
    auto refused = AnswerNextMessageBox("No");
    close();
    ASSERT_TRUE(refused->has_value());
    EXPECT_EQ((*refused)->title, "Confirm");
    EXPECT_EQ((*refused)->text, "Close this program?");
    EXPECT_TRUE(window_->isVisible());
    EXPECT_EQ(Rows(), 2);
  }
  // The Yes comes last because it hides the window and drops the connection, after which there is
  // nothing left to refuse.
  auto confirmed = AnswerNextMessageBox("Yes");
  window_->close();
  ASSERT_TRUE(confirmed->has_value());
  EXPECT_FALSE(window_->isVisible());
  EXPECT_FALSE(window_->IBDatabase1.Connected());
  EXPECT_EQ(window_->StatusText(), "Disconnected");
}

TEST_F(DiaryWindow, DoubleClickEditsAPatientsDiaryAndTheSummaryFollows) {
  // A practice of its own, because an appointment is deleted here and other tests count on 3 for
  // account 301 in the shared one.
  auto practice = test::MakeDiaryPractice("diary-dblclick");
  LogIn(Login(*practice));
  ASSERT_EQ(Appointments(301), 3);
  QTableView* view = window_->cxGrid1->View();
  // The row is looked up by the account in column 0, so the test does not depend on how the
  // summary is sorted.
  int rowOf301 = -1;
  for (int r = 0; r < view->model()->rowCount(); ++r)
    if (view->model()->index(r, 0).data().toString() == "301") rowOf301 = r;
  ASSERT_GE(rowOf301, 0);
  std::int32_t shownAccount = 0;
  auto details =
      test::OnNextModal<diarystats::TfrmDiaryDetails>([&](diarystats::TfrmDiaryDetails* form) {
        shownAccount = form->PatientAccount;
        // The list is read once the window is active, which may come after it is shown.
        const bool read = test::WaitUntil([form] { return form->PatAppts.Active(); });
        EXPECT_TRUE(read) << "the appointments were never read";
        // Delete the oldest appointment, then close.
        if (read && form->PatAppts.Locate("ACTIVITYID", 1)) form->PatAppts.Delete();
        form->close();
      });
  const QRect cell = view->visualRect(view->model()->index(rowOf301, 1));
  // A plain click comes first, as with a real mouse, so the row is already current when the double
  // click arrives.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
  ASSERT_TRUE(test::WaitUntil([&] { return *details; }));
  EXPECT_EQ(shownAccount, 301);
  // Activities 1, 2 and 3 counted before; with 1 deleted, 2 and 3 remain.
  EXPECT_EQ(Appointments(301), 2) << "the summary was read again";
  window_->IBDatabase1.SetConnected(false);
}

TEST_F(DiaryWindow, TheDetailsWindowIsOnScreenBeforeItsOpenErrorIsShown) {
  // Not connected: the details window's list cannot open.
  struct Seen {
    bool detailsVisible = false;
    bool detailsExposed = false;
    QRect detailsFrame;
    test::MessageBoxSeen box;
  };
  // Both results are shared with handlers that run later from other windows' event loops. In
  // errorAfterClose the outer pointer is common to the handlers, the inner one is null until the
  // details window is being closed, and the optional inside fills only if another box comes up.
  auto seen = std::make_shared<std::optional<Seen>>();
  auto errorAfterClose = std::make_shared<std::shared_ptr<std::optional<test::MessageBoxSeen>>>();
  test::OnNextModal<QMessageBox>([seen, errorAfterClose](QMessageBox* box) {
    Seen now;
    // The handler is given just the box, so the details window is found among the application's
    // top-level widgets.
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* details = qobject_cast<diarystats::TfrmDiaryDetails*>(w)) {
        now.detailsVisible = details->isVisible();
        // windowHandle() is null until a native window exists. isExposed() asks for more than
        // isVisible(): the window must really be showing on the screen.
        now.detailsExposed = details->windowHandle() && details->windowHandle()->isExposed();
        now.detailsFrame = details->frameGeometry();
      }
    }
    now.box = test::DescribeMessageBox(*box);
    *seen = now;
    test::PressButton(box, "OK");
    // Then close the details window: without a connection the summary is not read again,
    // and nothing more is said.
    test::OnNextModal<diarystats::TfrmDiaryDetails>(
        [errorAfterClose](diarystats::TfrmDiaryDetails* details) {
          *errorAfterClose = AnswerNextMessageBox("OK");
          details->close();
        });
  });
  QTableView* view = window_->cxGrid1->View();
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->viewport()->rect().center());
  // The inner pointer is set just before the details window closes, so this wait covers the box
  // and the closing together.
  ASSERT_TRUE(test::WaitUntil([&] { return *errorAfterClose != nullptr; }));
  // This wait is expected to run out, so a passing test spends the full second here. The message
  // calls value() and is evaluated on failure alone, when the optional holds a box.
  EXPECT_FALSE(test::WaitUntil([&] { return (*errorAfterClose)->has_value(); }, 1000))
      << (*errorAfterClose)->value().text.toStdString();

  ASSERT_TRUE(seen->has_value());
  // The first star goes through the shared pointer, the second through the optional, which the
  // ASSERT above has shown to be filled.
  const Seen& at = **seen;
  EXPECT_EQ(at.box.text, "Cannot perform operation -- DB is not open");
  EXPECT_TRUE(at.detailsVisible);
  EXPECT_TRUE(at.detailsExposed) << "the details window is on the screen behind the box";
  EXPECT_TRUE(at.detailsFrame.contains(at.box.frame.center()))
      << "the box stands over the details window";
}
