// Long loads of both programs over a slow link to the server (a relay that throttles or
// delays): the window answers the window manager's pings and shows how many rows it has read
// while rows arrive, and the user can stop the read with Esc or the Stop button, after which
// the connection is as good as before.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "data/data_link.h"
#include "data/query.h"
#include "data/transaction.h"
#include "diarystats/main.h"
#include "generator.h"
#include "grid/data_grid.h"
#include "grid/server_wait.h"
#include "insurance/main.h"
#include "schema.h"
#include "support/box_catcher.h"
#include "support/login_driver.h"
#include "support/ping_sender.h"
#include "support/tcp_relay.h"
#include "support/test_database.h"
#include "support/ui_test_support.h"

using namespace mirolet;
using namespace std::chrono_literals;
using mirolet::testing::TcpRelay;
using mirolet::testing::TestDatabase;

namespace {

using Clock = std::chrono::steady_clock;

QString ProgramTitle() {
  return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

// A screenshot for the record, when MIROLET_SHOTS names a folder.
void Shot(QWidget& window, const QString& name) {
  const QString folder = qEnvironmentVariable("MIROLET_SHOTS");
  if (!folder.isEmpty()) window.grab().save(QDir(folder).filePath(name + ".png"));
}

// Hears each of a read's ticks after the grid has had its own (the progress shown, the window
// painted): keeps what the progress said and acts, once, as the user would.
class ReadTicks : public data::DataLink {
 public:
  ReadTicks(data::Query& query, grid::DataGrid& grid, std::function<void()> act = {})
      : query_(query), grid_(grid), act_(std::move(act)) {
    query_.AddLink(this);
  }
  ~ReadTicks() override { query_.RemoveLink(this); }
  ReadTicks(const ReadTicks&) = delete;
  ReadTicks& operator=(const ReadTicks&) = delete;

  void DataSetReading(std::size_t rows) override {
    ++ticks;
    lastRows = rows;
    grid::WaitProgress* progress = grid::ServerWait::Shown();
    if (progress != nullptr && progress->isVisible()) texts << progress->Text();
    // As the user would: once there is something on show to act on.
    if (act_ && !acted && grid::ServerWait::Shown() != nullptr) {
      acted = true;
      actedAt = Clock::now();
      act_();
    }
  }
  void DataSetReadEnded() override { endedAt = Clock::now(); }

  int ticks = 0;
  std::size_t lastRows = 0;
  QStringList texts;
  bool acted = false;
  Clock::time_point actedAt{};
  Clock::time_point endedAt{};

 private:
  data::Query& query_;
  grid::DataGrid& grid_;
  std::function<void()> act_;
};

// Acts once, as the user would, when a read's progress first shows anywhere in the program: for
// reads of windows the test does not hold (a drill-down made and read by a handler).
class OnProgressShown : public QObject {
 public:
  explicit OnProgressShown(std::function<void()> act) : act_(std::move(act)) {
    QCoreApplication::instance()->installEventFilter(this);
  }
  ~OnProgressShown() override { QCoreApplication::instance()->removeEventFilter(this); }
  bool acted = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!acted && event->type() == QEvent::Show && watched->objectName() == "WaitProgress") {
      acted = true;
      act_();
    }
    return false;
  }

 private:
  std::function<void()> act_;
};

// Every progress text reads "Reading the summary: N rows so far".
void ExpectProgressTexts(const QStringList& texts) {
  static const QRegularExpression pattern(
      "^Reading the summary: ([02-9]|1[0-9,]+|[0-9][0-9,]+) rows so far$|^Reading the summary: 1 "
      "row so far$");
  EXPECT_FALSE(texts.isEmpty()) << "no progress was shown";
  for (const QString& text : texts)
    EXPECT_TRUE(pattern.match(text).hasMatch()) << text.toStdString();
}

class LongReads : public ::testing::Test {
 protected:
  static void MakePractice() {
    practice_ = new TestDatabase("long-reads");
    practice::CreatePracticeSchema(practice_->Admin());
    practice::PracticeOptions options;
    options.patients = 2000;
    practice::FillPractice(practice_->Admin(), options);
  }
  static void TearDownTestSuite() {
    delete practice_;
    practice_ = nullptr;
  }
  void SetUp() override {
    if (practice_ == nullptr) {
      ASSERT_NO_THROW(MakePractice()) << "is the server running?";
    }
  }

  test::LoginInput Login() const {
    test::LoginInput input;
    input.server = QStringLiteral("localhost/%1").arg(relay_.Port());
    input.practice = QString::fromStdString(practice_->Path());
    return input;
  }

  // Statements the server is running on this database for other connections than the one
  // asking, and those connections (the practice's own set-up connection among them).
  static std::pair<long, long> OthersOnTheServer() {
    auto db = practice_->Connect();
    data::Transaction t(*db, {.isolation = data::Isolation::ReadCommitted,
                              .recordVersion = data::RecordVersion::LastCommitted,
                              .lockWait = data::LockWait::NoWait});
    data::Query q(*db, t, "Mon");
    q.SetSQL(
        "select (select count(*) from MON$STATEMENTS where MON$STATE = 1 and MON$ATTACHMENT_ID "
        "<> current_connection) as STATEMENTS, (select count(*) from MON$ATTACHMENTS where "
        "MON$ATTACHMENT_ID <> current_connection and MON$SYSTEM_FLAG = 0) as ATTACHMENTS from "
        "RDB$DATABASE");
    q.Open();
    return {q.Fields(0).AsInteger(), q.Fields(1).AsInteger()};
  }

  static TestDatabase* practice_;
  TcpRelay relay_;
};

TestDatabase* LongReads::practice_ = nullptr;

TEST_F(LongReads, TheDiaryLoadAnswersPingsAndShowsItsProgress) {
  diarystats::TfrmMain window;
  diarystats::frmMain = &window;
  ASSERT_TRUE(test::ShowActive(window));
  // Slow enough that the summary takes seconds to arrive.
  relay_.SetThrottle(60'000);
  ReadTicks ticks(window.IBQuery1, *window.cxGrid1, [&] { Shot(window, "long-read-progress"); });
  test::PingSender pings;
  pings.Start(static_cast<std::uint32_t>(window.winId()));
  auto answered = test::AnswerNextLogin(Login());
  test::BoxCatcher boxes("OK");
  const auto start = Clock::now();
  window.LogIn1->trigger();
  const auto took = Clock::now() - start;
  // Pings sent while the last rows were laid out are still queued when the load returns: let
  // the window take them, as it would next, so that only a ping it lost stays unanswered (the
  // count below judges whether they came).
  const int sentDuringTheLoad = pings.Sent();
  static_cast<void>(
      QTest::qWaitFor([&] { return pings.Answered() >= sentDuringTheLoad - 1; }, 5000));
  pings.Stop();
  ASSERT_TRUE(*answered);
  EXPECT_TRUE(boxes.Seen().empty()) << boxes.Texts();
  ASSERT_TRUE(window.IBQuery1.Active());
  EXPECT_GT(window.cxGrid1->RowCountShown(), 1000);
  ASSERT_GT(took, 1500ms) << "the link was not slow enough for the test to mean anything";

  ExpectProgressTexts(ticks.texts);
  EXPECT_EQ(grid::ServerWait::Shown(), nullptr) << "the progress stays after the load";
  // The window answered the window manager while the rows arrived: no ping waited for as
  // much as half the load.
  EXPECT_GE(pings.Answered(), pings.Sent() - 1);
  EXPECT_LT(pings.LongestUnanswered(),
            std::chrono::duration_cast<std::chrono::milliseconds>(took) / 2)
      << "sent " << pings.Sent() << ", load "
      << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
}

TEST_F(LongReads, EscStopsTheDiaryLoadAndTheConnectionGoesOn) {
  const long attachedBefore = OthersOnTheServer().second;
  diarystats::TfrmMain window;
  diarystats::frmMain = &window;
  ASSERT_TRUE(test::ShowActive(window));
  relay_.SetThrottle(60'000);
  {
    // Esc wherever the keyboard is: the focused widget, or the window itself while the window
    // system has not yet made it active again after the login dialog.
    ReadTicks ticks(window.IBQuery1, *window.cxGrid1, [&window] {
      QWidget* focus = QApplication::focusWidget();
      QTest::keyClick(focus != nullptr ? focus : &window, Qt::Key_Escape);
    });
    auto answered = test::AnswerNextLogin(Login());
    test::BoxCatcher boxes("OK");
    window.LogIn1->trigger();
    ASSERT_TRUE(*answered);
    ASSERT_TRUE(ticks.acted);
    EXPECT_LT(ticks.endedAt - ticks.actedAt, 1s) << "the read went on after Esc";
    ASSERT_EQ(boxes.Seen().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.Seen()[0].text, "Reading the summary was stopped; no figures are shown.");
    EXPECT_EQ(boxes.Seen()[0].title, "Information");
  }
  Shot(window, "long-read-stopped");
  EXPECT_FALSE(window.IBQuery1.Active());
  EXPECT_EQ(window.cxGrid1->RowCountShown(), 0);
  EXPECT_EQ(grid::ServerWait::Shown(), nullptr);
  EXPECT_TRUE(window.IBDatabase1.Connected());
  EXPECT_TRUE(window.StatusText().startsWith("Connected to ")) << window.StatusText().toStdString();
  const auto [statements, attachments] = OthersOnTheServer();
  EXPECT_EQ(statements, 0) << "the server still runs the stopped statement";
  EXPECT_EQ(attachments, attachedBefore + 1) << "the window's connection is not there";

  // The next login reads the whole summary.
  relay_.SetThrottle(0);
  auto again = test::AnswerNextLogin(Login());
  test::BoxCatcher none("OK");
  window.LogIn1->trigger();
  ASSERT_TRUE(*again);
  EXPECT_TRUE(none.Seen().empty()) << none.Texts();
  EXPECT_GT(window.cxGrid1->RowCountShown(), 1000);
}

TEST_F(LongReads, TheStopButtonFromTheKeyboardStopsThePaymentsLoad) {
  const long attachedBefore = OthersOnTheServer().second;
  insurance::TfrmMain window;
  insurance::frmMain = &window;
  ASSERT_TRUE(test::ShowActive(window));
  // Every exchange with the server waits: the few rows of the summary come in one fetch.
  relay_.SetDelay(300ms);
  bool stopHadFocus = false;
  {
    ReadTicks ticks(window.IBQuery1, *window.cxGrid1, [&] {
      // The window's focus is on Stop: the keyboard reaches it whenever the window is active.
      QPushButton* stop = grid::ServerWait::Shown()->StopButton();
      stopHadFocus = window.focusWidget() == stop && stop->isVisible();
      Shot(window, "payments-read-progress");
      // Through the window, as the window system delivers a key.
      QTest::keyClick(window.windowHandle(), Qt::Key_Space);
    });
    auto answered = test::AnswerNextLogin(Login());
    test::BoxCatcher boxes("Yes");  // "Retrieve data?"; the error box has OK alone
    window.LogIn1->trigger();
    ASSERT_TRUE(*answered);
    ASSERT_TRUE(ticks.acted);
    ASSERT_EQ(boxes.Seen().size(), 2u) << boxes.Texts();
    EXPECT_EQ(boxes.Seen()[0].text, "Retrieve data?");
    EXPECT_EQ(boxes.Seen()[1].text, "Reading the summary was stopped; no figures are shown.");
    EXPECT_EQ(boxes.Seen()[1].title, ProgramTitle());
  }
  EXPECT_TRUE(stopHadFocus) << "a keyboard user does not reach Stop";
  EXPECT_FALSE(window.IBQuery1.Active());
  EXPECT_EQ(window.cxGrid1->RowCountShown(), 0);
  EXPECT_EQ(window.Panel4->text(), "") << "the message strip is cleared as after a failed load";
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(window.IBDatabase1.Connected());
  const auto [statements, attachments] = OthersOnTheServer();
  EXPECT_EQ(statements, 0);
  EXPECT_EQ(attachments, attachedBefore + 1);

  relay_.SetDelay(0ms);
  auto again = test::AnswerNextLogin(Login());
  test::BoxCatcher retrieve("Yes");
  window.LogIn1->trigger();
  ASSERT_TRUE(*again);
  ASSERT_EQ(retrieve.Seen().size(), 1u) << retrieve.Texts();
  EXPECT_GT(window.cxGrid1->RowCountShown(), 1);
}

TEST_F(LongReads, EscStopsADrillDownAndTheSummaryStays) {
  insurance::TfrmMain window;
  insurance::frmMain = &window;
  ASSERT_TRUE(test::ShowActive(window));
  {
    auto answered = test::AnswerNextLogin(Login());
    test::BoxCatcher retrieve("Yes");
    window.LogIn1->trigger();
    ASSERT_TRUE(*answered);
  }
  const int rows = window.cxGrid1->RowCountShown();
  ASSERT_GT(rows, 1);
  QTableView* view = window.cxGrid1->View();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                    view->visualRect(view->model()->index(0, 0)).center());

  // Every exchange with the server waits, so that the company's accounts take a while.
  relay_.SetDelay(300ms);
  OnProgressShown esc([&window] {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus != nullptr ? focus : &window, Qt::Key_Escape);
  });
  test::BoxCatcher boxes("OK");
  QTest::keyClick(view, Qt::Key_Return);
  ASSERT_TRUE(test::WaitUntil([&] { return !boxes.Seen().empty(); }));
  EXPECT_TRUE(esc.acted);
  EXPECT_EQ(boxes.Seen()[0].text, "Reading the accounts was stopped; no figures are shown.");
  EXPECT_EQ(test::ActiveModal(), nullptr) << "the drill-down opened after its read was stopped";
  EXPECT_TRUE(window.IBQuery1.Active()) << "the summary it came from was closed";
  EXPECT_EQ(window.cxGrid1->RowCountShown(), rows);
  EXPECT_TRUE(window.IBDatabase1.Connected());
  relay_.SetDelay(0ms);
}

}  // namespace

namespace {

// A click on Stop as the window system delivers it: to the window, at the button's place.
void ClickStopThroughTheWindow() {
  grid::WaitProgress* progress = grid::ServerWait::Shown();
  ASSERT_NE(progress, nullptr);
  QPushButton* stop = progress->StopButton();
  QWidget* top = stop->window();
  QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {},
                    stop->mapTo(top, stop->rect().center()));
}

TEST_F(LongReads, AMouseClickOnStopStopsTheDiaryLoadAndTheConnectionGoesOn) {
  diarystats::TfrmMain window;
  diarystats::frmMain = &window;
  ASSERT_TRUE(test::ShowActive(window));
  relay_.SetThrottle(60'000);
  {
    ReadTicks ticks(window.IBQuery1, *window.cxGrid1, [] { ClickStopThroughTheWindow(); });
    auto answered = test::AnswerNextLogin(Login());
    test::BoxCatcher boxes("OK");
    window.LogIn1->trigger();
    ASSERT_TRUE(*answered);
    ASSERT_TRUE(ticks.acted);
    EXPECT_LT(ticks.endedAt - ticks.actedAt, 500ms) << "the read went on after the click";
    ASSERT_EQ(boxes.Seen().size(), 1u) << boxes.Texts();
    EXPECT_EQ(boxes.Seen()[0].text, "Reading the summary was stopped; no figures are shown.");
  }
  EXPECT_FALSE(window.IBQuery1.Active());
  EXPECT_TRUE(window.IBDatabase1.Connected());
  EXPECT_TRUE(window.StatusText().startsWith("Connected to ")) << window.StatusText().toStdString();
  relay_.SetThrottle(0);
  auto again = test::AnswerNextLogin(Login());
  test::BoxCatcher none("OK");
  window.LogIn1->trigger();
  ASSERT_TRUE(*again);
  EXPECT_TRUE(none.Seen().empty()) << none.Texts();
  EXPECT_GT(window.cxGrid1->RowCountShown(), 1000);
}

// The server stops answering in the middle of the load: Stop cannot reach it, so after a
// second's grace the connection is closed under the read, and the window says so.
TEST_F(LongReads, StopOnAServerThatDoesNotAnswerEndsTheConnectionInBothTools) {
  for (const bool payments : {false, true}) {
    SCOPED_TRACE(payments ? "payments checker" : "diary statistics");
    std::unique_ptr<QMainWindow> owned;
    data::Query* query = nullptr;
    grid::DataGrid* grid = nullptr;
    data::Database* database = nullptr;
    std::function<QString()> status;
    if (payments) {
      auto* window = new insurance::TfrmMain;
      insurance::frmMain = window;
      owned.reset(window);
      query = &window->IBQuery1;
      grid = window->cxGrid1;
      database = &window->IBDatabase1;
      status = [window] { return window->StatusText(); };
    } else {
      auto* window = new diarystats::TfrmMain;
      diarystats::frmMain = window;
      owned.reset(window);
      query = &window->IBQuery1;
      grid = window->cxGrid1;
      database = &window->IBDatabase1;
      status = [window] { return window->StatusText(); };
    }
    ASSERT_TRUE(test::ShowActive(*owned));
    TcpRelay relay;
    relay.SetThrottle(payments ? 0 : 60'000);
    if (payments) relay.SetDelay(300ms);
    test::LoginInput input = Login();
    input.server = QStringLiteral("localhost/%1").arg(relay.Port());
    Clock::time_point clickedAt{};
    Clock::time_point endedAt{};
    {
      ReadTicks ticks(*query, *grid, [&] {
        relay.Hang();
        clickedAt = Clock::now();
        ClickStopThroughTheWindow();
      });
      auto answered = test::AnswerNextLogin(input);
      test::BoxCatcher boxes(payments ? "Yes" : "OK");
      owned->findChild<QAction*>("LogIn1")->trigger();
      endedAt = Clock::now();
      ASSERT_TRUE(*answered);
      ASSERT_TRUE(ticks.acted);
      const auto& seen = boxes.Seen();
      ASSERT_FALSE(seen.empty());
      EXPECT_EQ(seen.back().text,
                "The connection to the practice server was lost; log in again to go on.");
    }
    EXPECT_GE(endedAt - clickedAt, 900ms) << "the stop's grace was not given";
    EXPECT_LT(endedAt - clickedAt, 3s) << "the hung call was not ended";
    EXPECT_FALSE(database->Connected());
    EXPECT_EQ(status(), "Disconnected");
    // One login connects again.
    relay.Resume();
    relay.SetThrottle(0);
    relay.SetDelay(0ms);
    auto again = test::AnswerNextLogin(input);
    test::BoxCatcher retrieve(payments ? "Yes" : "OK");
    owned->findChild<QAction*>("LogIn1")->trigger();
    ASSERT_TRUE(*again);
    EXPECT_TRUE(database->Connected());
    EXPECT_TRUE(status().startsWith("Connected to ")) << status().toStdString();
    EXPECT_GT(grid->RowCountShown(), 1);
    if (payments)
      insurance::frmMain = nullptr;
    else
      diarystats::frmMain = nullptr;
  }
}

// The far end closes the idle connection (FIN, as a server or router that ends it does, or a
// reset): the next login shows its dialog and connects, and Exit exits.
TEST_F(LongReads, AConnectionClosedByTheFarEndWhileIdleIsLostAndOneLoginConnects) {
  for (const bool payments : {false, true}) {
    for (const bool reset : {false, true}) {
      SCOPED_TRACE(std::string(payments ? "payments checker" : "diary statistics") +
                   (reset ? ", reset" : ", orderly close"));
      std::unique_ptr<QMainWindow> owned;
      data::Database* database = nullptr;
      std::function<QString()> status;
      if (payments) {
        auto* window = new insurance::TfrmMain;
        insurance::frmMain = window;
        owned.reset(window);
        database = &window->IBDatabase1;
        status = [window] { return window->StatusText(); };
      } else {
        auto* window = new diarystats::TfrmMain;
        diarystats::frmMain = window;
        owned.reset(window);
        database = &window->IBDatabase1;
        status = [window] { return window->StatusText(); };
      }
      ASSERT_TRUE(test::ShowActive(*owned));
      TcpRelay relay;
      test::LoginInput input = Login();
      input.server = QStringLiteral("localhost/%1").arg(relay.Port());
      {
        auto answered = test::AnswerNextLogin(input);
        test::BoxCatcher boxes(payments ? "Yes" : "OK");
        owned->findChild<QAction*>("LogIn1")->trigger();
        ASSERT_TRUE(*answered);
        ASSERT_TRUE(database->Connected());
      }
      if (reset)
        relay.ResetAll();
      else
        relay.CloseAll();
      {
        auto answered = test::AnswerNextLogin(input);
        test::BoxCatcher boxes(payments ? "Yes" : "OK");
        owned->findChild<QAction*>("LogIn1")->trigger();
        EXPECT_TRUE(*answered) << "no login dialog";
        for (const auto& box : boxes.Seen())
          EXPECT_EQ(box.text, "Retrieve data?") << "a box on the way to the login";
        EXPECT_TRUE(database->Connected());
        EXPECT_TRUE(status().startsWith("Connected to ")) << status().toStdString();
      }
      relay.CloseAll();
      {
        test::BoxCatcher confirm("Yes");
        owned->findChild<QAction*>("Exit1")->trigger();
        EXPECT_TRUE(test::WaitUntil([&] { return !owned->isVisible(); })) << "Exit did not exit";
        for (const auto& box : confirm.Seen()) EXPECT_EQ(box.text, "Close this program?");
      }
      if (payments)
        insurance::frmMain = nullptr;
      else
        diarystats::frmMain = nullptr;
    }
  }
}

}  // namespace
