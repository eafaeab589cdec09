// Calls made on the connection's own thread, stopped from the thread that waits for them: a
// server busy on a statement ends it at once and the connection goes on; a server that does not
// answer has its connection closed by a second stop once the first has had its grace; a program
// that ends closes every connection under its calls. The waits are this test's own waiter,
// standing in for a window.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/call_waiter.h"
#include "data/database.h"
#include "data/detail/client_api.h"
#include "data/error.h"
#include "data/query.h"
#include "data/transaction.h"
#include "support/practice_fixture.h"
#include "support/read_committed.h"
#include "support/tcp_relay.h"
#include "support/test_database.h"

using namespace mirolet::data;
using namespace std::chrono_literals;
using mirolet::testing::ConnectWithTestLogin;
using mirolet::testing::kReadCommitted;
using mirolet::testing::TcpRelay;
using mirolet::testing::TestDatabase;

namespace {

using Clock = std::chrono::steady_clock;

// Seconds of work for the server before its one row: a count over a cross join of a system
// table with itself, three times.
const char* const kBusyServer =
    "select count(*) from RDB$TYPES a cross join RDB$TYPES b cross join RDB$TYPES c";

// Waits as a window would, and acts (stop, end the program) when the call has run for each of
// `after`; keeps when it last acted and when the wait ended.
class ActingWaiter : public CallWaiter {
 public:
  ActingWaiter(std::vector<std::chrono::milliseconds> after, std::function<void(PendingCall&)> act)
      : after_(std::move(after)), act_(std::move(act)) {
    SetCallWaiter(this);
  }
  ActingWaiter(std::chrono::milliseconds after, std::function<void(PendingCall&)> act)
      : ActingWaiter(std::vector{after}, std::move(act)) {}
  ~ActingWaiter() override { SetCallWaiter(nullptr); }
  ActingWaiter(const ActingWaiter&) = delete;
  ActingWaiter& operator=(const ActingWaiter&) = delete;

  void Wait(PendingCall& call) override {
    const auto start = Clock::now();
    kinds.push_back(call.Kind());
    std::size_t next = 0;
    while (!call.WaitFor(10ms)) {
      call.Tick();
      if (next < after_.size() && Clock::now() - start >= after_[next]) {
        ++next;
        acted = true;
        actedAt = Clock::now();
        act_(call);
      }
    }
    actions = next;
    endedAt = Clock::now();
  }

  bool acted = false;
  std::size_t actions = 0;
  Clock::time_point actedAt{};
  Clock::time_point endedAt{};
  std::vector<CallKind> kinds;

 private:
  std::vector<std::chrono::milliseconds> after_;
  std::function<void(PendingCall&)> act_;
};

std::string Count(Database& db, const std::string& sql) {
  Transaction t(db, kReadCommitted);
  Query q(db, t, "Count");
  q.SetSQL(sql);
  q.Open();
  return q.Fields(0).AsString();
}

class StoppedCalls : public mirolet::testing::PracticeFixture<StoppedCalls> {
 public:
  static std::unique_ptr<TestDatabase> MakePractice() {
    return std::make_unique<TestDatabase>("stopped-calls");
  }
};

TEST_F(StoppedCalls, AStopEndsTheServersWorkAndTheConnectionGoesOn) {
  auto db = ConnectWithTestLogin(practice_->Target());
  Transaction t(*db, kReadCommitted);
  Query q(*db, t, "Busy");
  q.SetSQL(kBusyServer);
  q.SetReadWords({"the count", "Reading the count was stopped; nothing is shown."});
  std::string message;
  {
    ActingWaiter waiter(300ms, [](PendingCall& call) { call.Stop(); });
    try {
      q.Open();
    } catch (const ReadStopped& stopped) {
      message = stopped.what();
    }
    ASSERT_TRUE(waiter.acted) << "the statement ended before the stop";
    EXPECT_LT(waiter.endedAt - waiter.actedAt, 500ms) << "the server went on after the stop";
  }
  EXPECT_EQ(message, "Reading the count was stopped; nothing is shown.");
  EXPECT_FALSE(q.Active());
  EXPECT_TRUE(db->Connected());
  // The next statements on the same connection run whole: the stop does not outlive its call.
  EXPECT_EQ(
      Count(*db, "select count(*) from RDB$TYPES a cross join RDB$TYPES b"),
      Count(*practice_->Connect(), "select count(*) from RDB$TYPES a cross join RDB$TYPES b"));
  q.SetSQL("select 7 from RDB$DATABASE");
  q.Open();
  EXPECT_EQ(q.Fields(0).AsInteger(), 7);
}

TEST_F(StoppedCalls, ACancelSentWhileNothingRunsCancelsNothingLater) {
  auto db = ConnectWithTestLogin(practice_->Target());
  // Between two calls: what a stop pressed just as a call ended sends.
  ISC_STATUS_ARRAY status{};
  ApiHandle handle = *db->Handle();
  db->Library().Api().cancel_operation(status, &handle, fb_cancel_raise);
  EXPECT_EQ(
      Count(*db, "select count(*) from RDB$TYPES a cross join RDB$TYPES b"),
      Count(*practice_->Connect(), "select count(*) from RDB$TYPES a cross join RDB$TYPES b"));
}

// The first stop cannot reach the server and a second one within its grace is taken for a
// double click; the stop after the grace closes the connection under the call.
TEST_F(StoppedCalls, ASecondStopAfterTheGraceClosesTheConnectionOfAServerThatDoesNotAnswer) {
  TcpRelay relay;
  auto db = ConnectWithTestLogin(relay.Target(practice_->Path()));
  bool disconnected = false;
  db->AfterDisconnect = [&] { disconnected = true; };
  Transaction t(*db, kReadCommitted);
  Query q(*db, t, "Hung");
  q.SetSQL("select 1 from RDB$DATABASE");
  relay.Hang();
  std::string message;
  bool lost = false;
  {
    ActingWaiter waiter({300ms, 800ms, 1500ms}, [](PendingCall& call) { call.Stop(); });
    try {
      q.Open();
    } catch (const Error& e) {
      message = e.what();
      lost = e.IsConnectionLost();
    }
    EXPECT_EQ(waiter.actions, 3u) << "the call ended before the stop after the grace";
    EXPECT_LT(waiter.endedAt - waiter.actedAt, 500ms) << "the last stop did not end the call";
  }
  EXPECT_EQ(message, "The connection to the practice server was lost; log in again to go on.");
  EXPECT_TRUE(lost);
  EXPECT_FALSE(db->Connected());
  EXPECT_TRUE(disconnected) << "the window is not told that the connection went";
  // A connect afresh works once the link does.
  relay.Resume();
  db->Open();
  EXPECT_TRUE(db->Connected());
}

TEST_F(StoppedCalls, AStoppedConnectLeavesNothingAndTheNextConnects) {
  TcpRelay relay;
  relay.Hang();
  auto db = std::make_unique<Database>();
  db->SetDatabaseName(relay.Target(practice_->Path()));
  db->SetParam("user_name", mirolet::testing::ServerLogin().user);
  db->SetParam("password", mirolet::testing::ServerLogin().password);
  std::string message;
  {
    ActingWaiter waiter(300ms, [](PendingCall& call) { call.Stop(); });
    try {
      db->Open();
    } catch (const OperationStopped& e) {
      message = e.what();
    }
    ASSERT_TRUE(waiter.acted);
    EXPECT_LT(waiter.endedAt - waiter.actedAt, 500ms);
    ASSERT_FALSE(waiter.kinds.empty());
    EXPECT_EQ(waiter.kinds.front(), CallKind::Connecting);
  }
  EXPECT_EQ(message, "Connecting was stopped; no connection was made.");
  EXPECT_FALSE(db->Connected());
  relay.Resume();
  db->Open();
  EXPECT_TRUE(db->Connected());
  EXPECT_EQ(Count(*db, "select 3 from RDB$DATABASE"), "3");
}

TEST_F(StoppedCalls, TheProgramsEndClosesTheConnectionUnderAHungCall) {
  TcpRelay relay;
  auto db = ConnectWithTestLogin(relay.Target(practice_->Path()));
  Transaction t(*db, kReadCommitted);
  Query q(*db, t, "Hung");
  q.SetSQL("select 1 from RDB$DATABASE");
  relay.Hang();
  std::string message;
  {
    ActingWaiter waiter(200ms, [](PendingCall&) { EndAllCalls(); });
    try {
      q.Open();
    } catch (const Error& e) {
      message = e.what();
    }
    ASSERT_TRUE(waiter.acted);
    EXPECT_LT(waiter.endedAt - waiter.actedAt, 1s);
  }
  EXPECT_EQ(message, "The connection to the practice server was lost; log in again to go on.");
  EXPECT_FALSE(db->Connected());
}

TEST_F(StoppedCalls, AConnectionTheFarEndClosedIsLostAndTheNextConnectWorks) {
  for (const bool reset : {false, true}) {
    SCOPED_TRACE(reset ? "reset" : "orderly close");
    TcpRelay relay;
    auto db = ConnectWithTestLogin(relay.Target(practice_->Path()));
    bool disconnected = false;
    db->AfterDisconnect = [&] { disconnected = true; };
    EXPECT_EQ(Count(*db, "select 5 from RDB$DATABASE"), "5");
    if (reset)
      relay.ResetAll();
    else
      relay.CloseAll();
    std::string message;
    try {
      Count(*db, "select 5 from RDB$DATABASE");
    } catch (const Error& e) {
      message = e.what();
    }
    EXPECT_EQ(message, "The connection to the practice server was lost; log in again to go on.");
    EXPECT_FALSE(db->Connected());
    EXPECT_TRUE(disconnected);
    db->Open();
    EXPECT_EQ(Count(*db, "select 6 from RDB$DATABASE"), "6");
  }
}

}  // namespace
