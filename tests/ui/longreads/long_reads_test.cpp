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
#include "diarystats/diarydetails.h"
#include "diarystats/main.h"
#include "grid/data_grid.h"
#include "grid/grid_style.h"
#include "grid/server_wait.h"
#include "insurance/main.h"
#include "mkpractice/generator.h"
#include "mkpractice/schema.h"
#include "support/box_catcher.h"
#include "support/grid_input.h"
#include "support/login_driver.h"
#include "support/ping_sender.h"
#include "support/read_committed.h"
#include "support/server_timeout_setting.h"
#include "support/tcp_relay.h"
#include "support/test_database.h"
#include "support/ui_test_support.h"
#include "support/wait_progress_watch.h"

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
    } else if (acted && !actedAgain && !againWhen.isEmpty() && progress != nullptr &&
               progress->Text().startsWith(againWhen)) {
      actedAgain = true;
      actedAgainAt = Clock::now();
      act_();
    }
  }
  void DataSetReadEnded() override { endedAt = Clock::now(); }

  // Acts once more, as a user who waits and tries again, when the progress comes to say
  // something beginning with this.
  QString againWhen;

  int ticks = 0;
  std::size_t lastRows = 0;
  QStringList texts;
  bool acted = false;
  bool actedAgain = false;
  Clock::time_point actedAt{};
  Clock::time_point actedAgainAt{};
  Clock::time_point endedAt{};

 private:
  data::Query& query_;
  grid::DataGrid& grid_;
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

// Either tool's main window, shown, with what the tests look at; the tool's window global is
// set while it lives.
struct ToolWindow {
  explicit ToolWindow(bool payments) : payments(payments) {
    if (payments) {
      auto* made = new insurance::TfrmMain;
      insurance::frmMain = made;
      window.reset(made);
      query = &made->IBQuery1;
      grid = made->cxGrid1;
      database = &made->IBDatabase1;
      status = [made] { return made->StatusText(); };
    } else {
      auto* made = new diarystats::TfrmMain;
      diarystats::frmMain = made;
      window.reset(made);
      query = &made->IBQuery1;
      grid = made->cxGrid1;
      database = &made->IBDatabase1;
      status = [made] { return made->StatusText(); };
    }
  }
  ~ToolWindow() {
    if (payments)
      insurance::frmMain = nullptr;
    else
      diarystats::frmMain = nullptr;
  }
  ToolWindow(const ToolWindow&) = delete;
  ToolWindow& operator=(const ToolWindow&) = delete;

  void Trigger(const char* action) const { window->findChild<QAction*>(action)->trigger(); }
  // The button that answers every box of a login: the payments checker asks "Retrieve data?"
  // after connecting; the other boxes have OK alone, which a missing button presses.
  QString LoginBoxButton() const { return payments ? "Yes" : "OK"; }

  const bool payments;
  std::unique_ptr<QMainWindow> window;
  data::Query* query = nullptr;
  grid::DataGrid* grid = nullptr;
  data::Database* database = nullptr;
  std::function<QString()> status;
};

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
    data::Transaction t(*db, mirolet::testing::kReadCommitted);
    data::Query q(*db, t, "Mon");
    q.SetSQL(
        "select (select count(*) from MON$STATEMENTS where MON$STATE = 1 and MON$ATTACHMENT_ID "
        "<> current_connection) as STATEMENTS, (select count(*) from MON$ATTACHMENTS where "
        "MON$ATTACHMENT_ID <> current_connection and MON$SYSTEM_FLAG = 0) as ATTACHMENTS from "
        "RDB$DATABASE");
    q.Open();
    return {q.Fields(0).AsInteger(), q.Fields(1).AsInteger()};
  }

  // A one-row, one-column answer on a connection of the test's own.
  static data::Value Ask(const std::string& sql) {
    auto db = practice_->Connect();
    data::Transaction t(*db);
    data::Query q(*db, t, "Ask");
    q.SetSQL(sql);
    q.Open();
    return q.Fields(0).AsValue();
  }

  // The login dialog's input for the practice behind `relay`.
  test::LoginInput LoginThrough(const TcpRelay& relay) const {
    test::LoginInput input = Login();
    input.server = QStringLiteral("localhost/%1").arg(relay.Port());
    return input;
  }
  // Slow enough that either tool's summary takes a while: the diary's many rows throttled, the
  // payments summary's few rows delayed on every exchange.
  static void SlowForALongRead(TcpRelay& relay, bool payments) {
    relay.SetThrottle(payments ? 0 : 60'000);
    if (payments) relay.SetDelay(300ms);
  }
  // File > Log In with `input`, every box answered as a login's are.
  static void LogIn(const ToolWindow& tool, const test::LoginInput& input) {
    auto answered = test::AnswerNextLogin(input);
    test::BoxCatcher boxes(tool.LoginBoxButton());
    tool.Trigger("LogIn1");
    ASSERT_TRUE(*answered);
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
    ReadTicks ticks(window.IBQuery1, *window.cxGrid1,
                    [] { test::PressKeyThroughTheWindow(Qt::Key_Escape); });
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
  test::WaitProgressWatch esc([] { test::PressKeyThroughTheWindow(Qt::Key_Escape); });
  test::BoxCatcher boxes("OK");
  QTest::keyClick(view, Qt::Key_Return);
  ASSERT_TRUE(test::WaitUntil([&] { return !boxes.Seen().empty(); }));
  EXPECT_TRUE(esc.Acted());
  EXPECT_EQ(boxes.Seen()[0].text, "Reading the accounts was stopped; no figures are shown.");
  EXPECT_EQ(test::ActiveModal(), nullptr) << "the drill-down opened after its read was stopped";
  EXPECT_TRUE(window.IBQuery1.Active()) << "the summary it came from was closed";
  EXPECT_EQ(window.cxGrid1->RowCountShown(), rows);
  EXPECT_TRUE(window.IBDatabase1.Connected());
  relay_.SetDelay(0ms);
}

}  // namespace

namespace {

TEST_F(LongReads, AMouseClickOnStopStopsTheDiaryLoadAndTheConnectionGoesOn) {
  diarystats::TfrmMain window;
  diarystats::frmMain = &window;
  ASSERT_TRUE(test::ShowActive(window));
  relay_.SetThrottle(60'000);
  {
    ReadTicks ticks(window.IBQuery1, *window.cxGrid1, [] { test::ClickStopThroughTheWindow(); });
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

// The server stops answering in the middle of the load: Stop cannot reach it. After a second
// the progress says so and offers to close the connection; a second click on Stop does, and the
// window says so.
TEST_F(LongReads, StopTwiceOnAServerThatDoesNotAnswerEndsTheConnectionInBothTools) {
  for (const bool payments : {false, true}) {
    SCOPED_TRACE(payments ? "payments checker" : "diary statistics");
    ToolWindow tool(payments);
    ASSERT_TRUE(test::ShowActive(*tool.window));
    TcpRelay relay;
    SlowForALongRead(relay, payments);
    const test::LoginInput input = LoginThrough(relay);
    {
      ReadTicks ticks(*tool.query, *tool.grid, [&] {
        if (ticks.actedAgain) Shot(*tool.window, "stop-again-offered");
        relay.Hang();
        test::ClickStopThroughTheWindow();
      });
      ticks.againWhen =
          "The practice server has not stopped yet. Stop again to close the connection.";
      auto answered = test::AnswerNextLogin(input);
      test::BoxCatcher boxes(tool.LoginBoxButton());
      tool.Trigger("LogIn1");
      ASSERT_TRUE(*answered);
      ASSERT_TRUE(ticks.acted);
      ASSERT_TRUE(ticks.actedAgain) << "the progress never offered to close the connection";
      EXPECT_GE(ticks.actedAgainAt - ticks.actedAt, 900ms) << "offered before the server's grace";
      EXPECT_LT(ticks.endedAt - ticks.actedAgainAt, 500ms) << "the second stop did not end it";
      EXPECT_TRUE(ticks.texts.contains("Stopping...")) << ticks.texts.join(" | ").toStdString();
      const auto& seen = boxes.Seen();
      ASSERT_FALSE(seen.empty());
      EXPECT_EQ(seen.back().text,
                "The connection to the practice server was lost; log in again to go on.");
    }
    EXPECT_FALSE(tool.database->Connected());
    EXPECT_EQ(tool.status(), "Disconnected");
    // One login connects again.
    relay.Resume();
    relay.SetThrottle(0);
    relay.SetDelay(0ms);
    ASSERT_NO_FATAL_FAILURE(LogIn(tool, input));
    EXPECT_TRUE(tool.database->Connected());
    EXPECT_TRUE(tool.status().startsWith("Connected to ")) << tool.status().toStdString();
    EXPECT_GT(tool.grid->RowCountShown(), 1);
  }
}

// The server stops answering in the middle of the load and nobody presses Stop: the call's
// deadline (the user's setting) closes the connection, with the same words in both tools.
TEST_F(LongReads, AReadTheServerStopsAnsweringEndsAtItsDeadlineWithTheSameWordsInBothTools) {
  const test::ServerTimeoutSetting twoSeconds("2");
  for (const bool payments : {false, true}) {
    SCOPED_TRACE(payments ? "payments checker" : "diary statistics");
    ToolWindow tool(payments);
    ASSERT_TRUE(test::ShowActive(*tool.window));
    TcpRelay relay;
    SlowForALongRead(relay, payments);
    const test::LoginInput input = LoginThrough(relay);
    Clock::time_point hungAt{};
    Clock::time_point endedAt{};
    {
      ReadTicks ticks(*tool.query, *tool.grid, [&] {
        relay.Hang();
        hungAt = Clock::now();
      });
      auto answered = test::AnswerNextLogin(input);
      test::BoxCatcher boxes(tool.LoginBoxButton());
      tool.Trigger("LogIn1");
      endedAt = Clock::now();
      ASSERT_TRUE(*answered);
      ASSERT_TRUE(ticks.acted);
      ASSERT_FALSE(boxes.Seen().empty());
      EXPECT_EQ(boxes.Seen().back().text,
                "The practice server did not answer for 2 seconds; the connection was closed.")
          << boxes.Texts();
    }
    EXPECT_GE(endedAt - hungAt, 1500ms) << "ended before the deadline";
    EXPECT_LT(endedAt - hungAt, 8s) << "the deadline did not end the call";
    EXPECT_FALSE(tool.database->Connected());
    EXPECT_EQ(tool.status(), "Disconnected");
    relay.Resume();
    relay.SetThrottle(0);
    relay.SetDelay(0ms);
    ASSERT_NO_FATAL_FAILURE(LogIn(tool, input));
    EXPECT_TRUE(tool.status().startsWith("Connected to ")) << tool.status().toStdString();
    EXPECT_GT(tool.grid->RowCountShown(), 1);
  }
}

// The far end closes the idle connection (FIN, as a server or router that ends it does, or a
// reset): the next login shows its dialog and connects, and Exit exits.
TEST_F(LongReads, AConnectionClosedByTheFarEndWhileIdleIsLostAndOneLoginConnects) {
  for (const bool payments : {false, true}) {
    for (const bool reset : {false, true}) {
      SCOPED_TRACE(std::string(payments ? "payments checker" : "diary statistics") +
                   (reset ? ", reset" : ", orderly close"));
      ToolWindow tool(payments);
      ASSERT_TRUE(test::ShowActive(*tool.window));
      TcpRelay relay;
      const test::LoginInput input = LoginThrough(relay);
      {
        auto answered = test::AnswerNextLogin(input);
        test::BoxCatcher boxes(tool.LoginBoxButton());
        tool.Trigger("LogIn1");
        ASSERT_TRUE(*answered);
        ASSERT_TRUE(tool.database->Connected());
      }
      if (reset)
        relay.ResetAll();
      else
        relay.CloseAll();
      {
        auto answered = test::AnswerNextLogin(input);
        test::BoxCatcher boxes(tool.LoginBoxButton());
        tool.Trigger("LogIn1");
        EXPECT_TRUE(*answered) << "no login dialog";
        for (const auto& box : boxes.Seen())
          EXPECT_EQ(box.text, "Retrieve data?") << "a box on the way to the login";
        EXPECT_TRUE(tool.database->Connected());
        EXPECT_TRUE(tool.status().startsWith("Connected to ")) << tool.status().toStdString();
      }
      relay.CloseAll();
      {
        test::BoxCatcher confirm("Yes");
        tool.Trigger("Exit1");
        EXPECT_TRUE(test::WaitUntil([&] { return !tool.window->isVisible(); }))
            << "Exit did not exit";
        for (const auto& box : confirm.Seen()) EXPECT_EQ(box.text, "Close this program?");
      }
    }
  }
}

// A server that holds its answers while a login connects (one busy elsewhere, or a slow link
// at its worst): the window answers the window manager and says it is connecting; Esc or a
// click on Stop ends the connect at once with nothing made, and the next login connects.
TEST_F(LongReads, AConnectTheServerHoldsIsStoppedAtOnceByKeyOrMouseInBothTools) {
  for (const bool payments : {false, true}) {
    for (const bool byMouse : {false, true}) {
      SCOPED_TRACE(std::string(payments ? "payments checker" : "diary statistics") +
                   (byMouse ? ", a click on Stop" : ", Esc"));
      const long attachedBefore = OthersOnTheServer().second;
      ToolWindow tool(payments);
      ASSERT_TRUE(test::ShowActive(*tool.window));
      TcpRelay relay;
      const test::LoginInput input = LoginThrough(relay);
      relay.HoldServerReplies();
      test::PingSender pings;
      pings.Start(static_cast<std::uint32_t>(tool.window->winId()));
      ASSERT_TRUE(test::WaitUntil([&] { return pings.Answered() > 0; }));
      {
        test::WaitProgressWatch watch([byMouse] {
          if (byMouse)
            test::ClickStopThroughTheWindow();
          else
            test::PressKeyThroughTheWindow(Qt::Key_Escape);
        });
        auto answered = test::AnswerNextLogin(input);
        test::BoxCatcher boxes(tool.LoginBoxButton());
        tool.Trigger("LogIn1");
        ASSERT_TRUE(*answered);
        ASSERT_TRUE(watch.Acted()) << "no progress was shown while connecting";
        EXPECT_EQ(watch.Texts(), QStringList{"Connecting to the practice server..."});
        EXPECT_LT(watch.GoneAt() - watch.ActedAt(), 500ms) << "the connect went on after Stop";
        ASSERT_EQ(boxes.Seen().size(), 1u) << boxes.Texts();
        EXPECT_EQ(boxes.Seen()[0].text, "Connecting was stopped; no connection was made.");
      }
      const int sent = pings.Sent();
      static_cast<void>(QTest::qWaitFor([&] { return pings.Answered() >= sent; }, 5000));
      pings.Stop();
      EXPECT_LT(pings.LongestUnanswered(), 500ms) << "the window did not answer while connecting";
      EXPECT_FALSE(tool.database->Connected());

      // The server answers again: what was held reaches the stopped connect, which lets go
      // of what it made; the next login connects.
      relay.Resume();
      auto again = test::AnswerNextLogin(input);
      test::BoxCatcher retrieve(tool.LoginBoxButton());
      tool.Trigger("LogIn1");
      ASSERT_TRUE(*again);
      EXPECT_TRUE(tool.database->Connected());
      EXPECT_TRUE(tool.status().startsWith("Connected to ")) << tool.status().toStdString();
      EXPECT_GT(tool.grid->RowCountShown(), 1);
      EXPECT_TRUE(test::WaitUntil([&] { return OthersOnTheServer().second == attachedBefore + 1; }))
          << "the stopped connect left an attachment behind";
    }
  }
}

// The server holds its answer to a save in the details window (busy elsewhere): the window
// answers the window manager and says it is saving. Left alone, the save completes once the
// answer comes. Stop cannot reach a server whose answers are held; a second Stop after its
// grace closes the connection under the save, which says the connection was lost and keeps the
// typed value in the row.
TEST_F(LongReads, ASaveTheServerHoldsAnswersPingsAndCompletesOrIsStoppedKeepingTheValue) {
  const auto account = static_cast<std::int32_t>(std::get<std::int64_t>(
      Ask("select first 1 ACCOUNT from DIARYTWO group by ACCOUNT order by count(*) desc")));
  const auto id = static_cast<std::int32_t>(std::get<std::int64_t>(
      Ask("select min(ACTIVITYID) from DIARYTWO where ACCOUNT = " + std::to_string(account))));
  const std::string subjectOf =
      "select SUBJECT from DIARYTWO where ACTIVITYID = " + std::to_string(id);
  const std::string original = std::get<std::string>(Ask(subjectOf));
  for (const bool stop : {false, true}) {
    SCOPED_TRACE(stop ? "stopped with a click" : "left to complete");
    const QString typed = stop ? "Held, then stopped" : "Held, then answered";
    const std::string before = std::get<std::string>(Ask(subjectOf));
    TcpRelay relay;
    auto db = mirolet::testing::ConnectWithTestLogin(relay.Target(practice_->Path()));
    diarystats::TfrmDiaryDetails form(*db, grid::GridTableViewStyleSheetDevExpress());
    form.PatientAccount = account;
    ASSERT_TRUE(test::ShowActive(form));
    ASSERT_TRUE(test::WaitUntil([&] { return form.PatAppts.Active(); }));
    ASSERT_TRUE(form.PatAppts.Locate("ACTIVITYID", id));
    const int row = form.cxGrid1->View()->currentIndex().row();
    QLineEdit* editor = test::OpenTextEditor(*form.cxGrid1, row, "cxGrid1DBTableView1SUBJECT");
    ASSERT_NE(editor, nullptr);
    test::TypeText(editor, typed);

    test::PingSender pings;
    pings.Start(static_cast<std::uint32_t>(form.winId()));
    ASSERT_TRUE(test::WaitUntil([&] { return pings.Answered() > 0; }));
    relay.HoldServerReplies();
    std::thread answer;
    if (!stop)
      answer = std::thread([&relay] {
        std::this_thread::sleep_for(2s);
        relay.Resume();
      });
    {
      test::WaitProgressWatch watch(
          stop ? std::function<void()>([] { test::ClickStopThroughTheWindow(); }) : nullptr);
      watch.ActAgainWhenItSays("The practice server has not stopped yet.");
      test::BoxCatcher boxes("OK");
      const auto start = Clock::now();
      ASSERT_TRUE(test::PressNavigator(*form.cxGrid1, grid::NavigatorButton::Post));
      if (answer.joinable()) answer.join();
      EXPECT_EQ(watch.Texts().value(0), "Saving...");
      if (stop) {
        ASSERT_EQ(watch.Acts(), 2) << "the progress never offered to close the connection";
        EXPECT_GE(watch.ActedAt() - watch.FirstActedAt(), 900ms) << "offered before the grace";
        EXPECT_LT(watch.GoneAt() - watch.ActedAt(), 500ms) << "the second stop did not end it";
        ASSERT_EQ(boxes.Seen().size(), 1u) << boxes.Texts();
        EXPECT_EQ(boxes.Seen()[0].text,
                  "The connection to the practice server was lost; log in again to go on.");
      } else {
        EXPECT_GE(Clock::now() - start, 1900ms) << "the answer was not held";
        EXPECT_TRUE(boxes.Seen().empty()) << boxes.Texts();
      }
    }
    const int sent = pings.Sent();
    static_cast<void>(QTest::qWaitFor([&] { return pings.Answered() >= sent; }, 5000));
    pings.Stop();
    EXPECT_LT(pings.LongestUnanswered(), 500ms) << "the window did not answer while saving";

    relay.Resume();
    if (stop) {
      EXPECT_FALSE(db->Connected());
      EXPECT_EQ(form.PatAppts.State(), data::DataSetState::Edit);
      EXPECT_EQ(form.PatAppts.FieldByName("SUBJECT").AsString(), typed.toStdString());
      EXPECT_EQ(std::get<std::string>(Ask(subjectOf)), before) << "half a save was kept";
      test::BoxCatcher closing("OK");  // the unsaved value, offered on the clipboard
      form.close();
    } else {
      EXPECT_TRUE(db->Connected());
      EXPECT_EQ(form.PatAppts.State(), data::DataSetState::Browse);
      EXPECT_EQ(std::get<std::string>(Ask(subjectOf)), typed.toStdString());
      form.close();
    }
    EXPECT_FALSE(form.isVisible());
  }
  // As it was, for the other tests.
  auto db = practice_->Connect();
  data::Transaction t(*db);
  data::Query restore(*db, t, "Restore");
  restore.SetSQL("update DIARYTWO set SUBJECT = :SUBJECT where ACTIVITYID = :ID");
  restore.ParamByName("SUBJECT").SetValue(original);
  restore.ParamByName("ID").SetValue(std::int64_t{id});
  restore.ExecSQL();
  t.Commit();
}

}  // namespace
