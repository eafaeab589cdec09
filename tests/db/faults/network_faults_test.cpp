// The data layer over a network that slows, hangs and breaks, between it and the shared server
// (a relay on a loopback port). A slow link only slows; a hung one blocks the call until the
// link comes back; a reset one fails the next call as a lost connection. A commit cut off by a
// reset fails the same way whether or not the server wrote it: only the server can say which.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "data/database.h"
#include "data/error.h"
#include "data/query.h"
#include "data/transaction.h"
#include "support/data_error.h"
#include "support/practice_fixture.h"
#include "support/read_committed.h"
#include "support/stored_text.h"
#include "support/tcp_relay.h"
#include "support/test_database.h"

using namespace mirolet::data;
using namespace std::chrono_literals;
using mirolet::testing::AddBulkTable;
using mirolet::testing::ConnectWithTestLogin;
using mirolet::testing::DataErrorOf;
using mirolet::testing::kReadCommitted;
using mirolet::testing::StoredText;
using mirolet::testing::TcpRelay;
using mirolet::testing::TestDatabase;

namespace {

using Clock = std::chrono::steady_clock;

// Bounds that catch a call that never returns, not timing expectations.
constexpr auto kHangGuard = 10s;
// How long a call on a hung link must still be waiting to count as blocked.
constexpr auto kStillBlocked = 1s;

// A window's components over one connection: the diary list, editable.
struct Session {
  explicit Session(const std::string& target)
      : db(ConnectWithTestLogin(target)),
        transaction(*db, kReadCommitted),
        query(*db, transaction, "PatAppts") {
    query.SetSQL("select ACTIVITYID, SUBJECT from DIARY order by ACTIVITYID");
    update.ModifySQL = "update DIARY set SUBJECT = :SUBJECT where ACTIVITYID = :OLD_ACTIVITYID";
    update.RefreshSQL = "select ACTIVITYID, SUBJECT from DIARY where ACTIVITYID = :ACTIVITYID";
    query.UpdateObject = &update;
  }
  void ReadAgain() {
    query.Close();
    query.Open();
  }
  void Change(int id, const std::string& subject) {
    ASSERT_TRUE(query.Locate("ACTIVITYID", id));
    query.Edit();
    query.FieldByName("SUBJECT").SetValue(subject);
    query.Post();
  }

  std::unique_ptr<Database> db;
  Transaction transaction;
  UpdateSql update;
  Query query;
};

// A data-layer call on a thread of its own, so that the test can see it blocked. A test that
// ends while the call still waits resets the link first, so that the call returns and nothing
// is left hanging.
class BackgroundCall {
 public:
  BackgroundCall(TcpRelay& relay, std::function<void()> call)
      : relay_(relay), result_(std::async(std::launch::async, [call = std::move(call)] {
          return DataErrorOf(call);
        })) {}
  ~BackgroundCall() {
    if (result_.valid() && !Ended(0s)) relay_.ResetAll();
  }
  BackgroundCall(const BackgroundCall&) = delete;
  BackgroundCall& operator=(const BackgroundCall&) = delete;

  bool Ended(std::chrono::milliseconds within) {
    return result_.wait_for(within) == std::future_status::ready;
  }
  // The call's error, none when it succeeded; once it has ended.
  std::optional<Error> Result() { return result_.get(); }

 private:
  TcpRelay& relay_;
  std::future<std::optional<Error>> result_;
};

// Waits (within kHangGuard) until the condition holds.
bool Eventually(const std::function<bool()>& condition) {
  const auto giveUp = Clock::now() + kHangGuard;
  while (!condition()) {
    if (Clock::now() > giveUp) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

class Relayed : public mirolet::testing::PracticeFixture<Relayed> {
 public:
  static std::unique_ptr<TestDatabase> MakePractice() {
    auto practice = std::make_unique<TestDatabase>("faults-network");
    practice->Execute(
        "create table DIARY (ACTIVITYID integer not null primary key, SUBJECT varchar(40))");
    for (int id = 1; id <= 4; ++id)
      practice->Execute("insert into DIARY values (" + std::to_string(id) + ", 'Check-up')");
    // Enough rows that a throttled load takes a while.
    AddBulkTable(*practice, 3000);
    return practice;
  }

 protected:
  std::string Target() const { return relay_.Target(practice_->Path()); }

  // What the server holds, read over a connection of its own that bypasses the relay.
  static std::string Stored(int id) {
    return StoredText(*practice_,
                      "select SUBJECT from DIARY where ACTIVITYID = " + std::to_string(id));
  }

  TcpRelay relay_;
};

}  // namespace

TEST_F(Relayed, AQueryOpensThroughTheRelayAndALatencySlowsEachRoundTrip) {
  for (const auto delay : {0ms, 150ms}) {
    SCOPED_TRACE(delay.count());
    relay_.SetDelay(delay);
    const TcpRelay::Counts before = relay_.Count();
    Session session(Target());
    session.query.Open();
    EXPECT_EQ(session.query.RecordCount(), 4u);

    // A read again is at least one request and its reply, each held up by the delay.
    const auto start = Clock::now();
    session.ReadAgain();
    EXPECT_GE(Clock::now() - start, 2 * delay);
    EXPECT_EQ(session.query.RecordCount(), 4u);

    const TcpRelay::Counts after = relay_.Count();
    EXPECT_EQ(after.connections, before.connections + 1);
    EXPECT_GT(after.toServer, before.toServer);
    EXPECT_GT(after.toClient, before.toClient);
    EXPECT_EQ(after.fromClient, after.toServer) << "every request was passed on";
    EXPECT_EQ(after.fromServer, after.toClient) << "every reply was passed on";
  }
}

TEST_F(Relayed, AThrottledLinkPassesTheRowsNoFasterThanItsRate) {
  constexpr std::size_t kRate = 100'000;
  Session session(Target());
  session.query.SetSQL("select ID, NOTE from BULK order by ID");
  relay_.SetThrottle(kRate);
  const TcpRelay::Counts before = relay_.Count();
  const auto start = Clock::now();
  session.query.Open();
  const auto elapsed = Clock::now() - start;
  EXPECT_EQ(session.query.RecordCount(), 3000u);
  const std::size_t replies = relay_.Count().toClient - before.toClient;
  // The relay sends a twentieth of the rate at a time: all but the last portion had to wait.
  const std::chrono::duration<double> floor(static_cast<double>(replies) / kRate - 0.05);
  EXPECT_GE(elapsed, floor) << replies << " bytes";
  session.query.Last();
  EXPECT_EQ(session.query.FieldByName("ID").AsInteger(), 2999);
}

// A call that waits on the server, as the windows make them.
struct HungCall {
  const char* name;
  std::function<void(Session&)> before;  // on a link that still works
  std::function<void(Session&)> call;    // on the hung link
};

TEST_F(Relayed, ACallOnAHungLinkBlocksUntilTheLinkResumes) {
  const std::vector<HungCall> calls = {
      {"read again", [](Session&) {}, [](Session& s) { s.ReadAgain(); }},
      {"post", [](Session&) {}, [](Session& s) { s.Change(3, "hung post"); }},
      {"commit", [](Session& s) { s.Change(3, "hung commit"); },
       [](Session& s) { s.transaction.Commit(); }},
      {"connect", [](Session& s) { s.db->Close(); }, [](Session& s) { s.db->Open(); }},
  };
  for (const HungCall& c : calls) {
    SCOPED_TRACE(c.name);
    Session session(Target());
    session.query.Open();
    c.before(session);
    relay_.Hang();
    const auto start = Clock::now();
    BackgroundCall call(relay_, [&] { c.call(session); });
    EXPECT_FALSE(call.Ended(kStillBlocked)) << "the call returned on a hung link";
    relay_.Resume();
    ASSERT_TRUE(call.Ended(kHangGuard)) << "the call did not come back once the link did";
    const std::optional<Error> error = call.Result();
    EXPECT_FALSE(error.has_value()) << error->what();
    EXPECT_GE(Clock::now() - start, kStillBlocked);
    EXPECT_TRUE(session.db->Connected());
  }
  EXPECT_EQ(Stored(3), "hung commit");
}

TEST_F(Relayed, AResetLinkFailsTheNextCallAsALostConnectionAndANewLoginWorks) {
  const std::vector<std::pair<const char*, std::function<void(Session&)>>> calls = {
      {"read again", [](Session& s) { s.ReadAgain(); }},
      {"refresh", [](Session& s) { s.query.RefreshRecord(); }},
      {"post", [](Session& s) { s.Change(4, "never"); }},
      {"commit", [](Session& s) { s.transaction.Commit(); }},
  };
  for (const auto& [name, call] : calls) {
    SCOPED_TRACE(name);
    Session session(Target());
    session.query.Open();
    relay_.ResetAll();
    const std::optional<Error> error = DataErrorOf([&, &call = call] { call(session); });
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->IsConnectionLost()) << error->what();
    EXPECT_FALSE(session.db->Connected()) << "the lost connection is let go";

    const std::size_t accepted = relay_.Count().connections;
    session.query.Close();
    ASSERT_NO_THROW(session.db->Open());
    ASSERT_NO_THROW(session.query.Open());
    EXPECT_EQ(session.query.RecordCount(), 4u);
    EXPECT_EQ(relay_.Count().connections, accepted + 1) << "the new login went through the relay";
  }
  EXPECT_EQ(Stored(4), "Check-up");
}

// The two ways a link can break under a commit: after the server has it, or before.
struct CutCommit {
  const char* name;
  void (TcpRelay::*hold)();
  bool written;
  int row;
};

TEST_F(Relayed, ACommitCutOffFailsAlikeWhetherOrNotTheServerWroteIt) {
  const std::vector<CutCommit> cases = {
      {"server's reply lost", &TcpRelay::HoldServerReplies, true, 1},
      {"client's request lost", &TcpRelay::HoldClientRequests, false, 2},
  };
  std::vector<std::vector<long>> codes;
  for (const CutCommit& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = Stored(c.row);
    Session session(Target());
    session.query.Open();
    session.Change(c.row, "cut off");
    (relay_.*c.hold)();
    BackgroundCall commit(relay_, [&] { session.transaction.Commit(); });
    if (c.written)
      ASSERT_TRUE(Eventually([&] { return Stored(c.row) == "cut off"; }))
          << "the server did not write the commit";
    else
      ASSERT_TRUE(Eventually([&] {
        const TcpRelay::Counts counts = relay_.Count();
        return counts.fromClient > counts.toServer;
      })) << "the client sent nothing";
    EXPECT_FALSE(commit.Ended(0ms)) << "the client heard back over a held link";

    relay_.ResetAll();
    ASSERT_TRUE(commit.Ended(kHangGuard));
    relay_.Resume();
    const std::optional<Error> error = commit.Result();
    ASSERT_TRUE(error.has_value()) << "the commit reported success";
    EXPECT_TRUE(error->IsConnectionLost()) << error->what();
    RecordProperty(c.name, error->what());
    codes.push_back(error->Codes());
    EXPECT_FALSE(session.db->Connected());
    EXPECT_FALSE(session.transaction.InTransaction());

    EXPECT_EQ(Stored(c.row), c.written ? "cut off" : before);
  }
  ASSERT_EQ(codes.size(), 2u);
  EXPECT_EQ(codes[0], codes[1]) << "the client's error alone does not say what the server did";
}
