// Long calls in the data layer: a read tells its followers how it goes and can be stopped by
// one of them; a call the server does not answer is ended by the watchdog and reported as
// such; a commit that lost its connection says whether the server may have saved it.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "data/data_link.h"
#include "data/database.h"
#include "data/error.h"
#include "data/query.h"
#include "data/transaction.h"
#include "support/practice_fixture.h"
#include "support/read_committed.h"
#include "support/tcp_relay.h"
#include "support/test_database.h"

using namespace mirolet::data;
using namespace std::chrono_literals;
using mirolet::testing::AddBulkTable;
using mirolet::testing::ConnectWithTestLogin;
using mirolet::testing::kReadCommitted;
using mirolet::testing::TcpRelay;
using mirolet::testing::TestDatabase;

namespace {

using Clock = std::chrono::steady_clock;

// Counts what a read tells; throws a stop once `stopAfter` rows have arrived.
class ReadListener : public DataLink {
 public:
  explicit ReadListener(Query& query, std::size_t stopAfter = 0)
      : query_(query), stopAfter_(stopAfter) {
    query_.AddLink(this);
  }
  ~ReadListener() override { query_.RemoveLink(this); }
  void DataSetReading(std::size_t rows) override {
    counts.push_back(rows);
    if (stopAfter_ > 0 && rows >= stopAfter_) throw ReadStopped("Reading the rows was stopped.");
  }
  void DataSetReadEnded() override { ++ended; }

  std::vector<std::size_t> counts;
  int ended = 0;

 private:
  Query& query_;
  std::size_t stopAfter_;
};

class LongCalls : public mirolet::testing::PracticeFixture<LongCalls> {
 public:
  static std::unique_ptr<TestDatabase> MakePractice() {
    auto practice = std::make_unique<TestDatabase>("long-calls");
    practice->Execute(
        "create table DIARY (ACTIVITYID integer not null primary key, SUBJECT varchar(40))");
    practice->Execute("insert into DIARY values (1, 'Check-up')");
    // Rows enough that a read through a throttled link lasts seconds.
    AddBulkTable(*practice, 3000);
    return practice;
  }

 protected:
  // Statements of this connection that the server is running, from its monitoring tables.
  static long RunningStatementsOf(Database& db) {
    std::int32_t id = 0;
    {
      Transaction own(db, kReadCommitted);
      Query q(db, own, "Me");
      q.SetSQL("select current_connection from RDB$DATABASE");
      q.Open();
      id = q.Fields(0).AsInteger();
    }
    auto watcher = practice_->Connect();
    Transaction t(*watcher, kReadCommitted);
    Query q(*watcher, t, "Mon");
    q.SetSQL(
        "select count(*) from MON$STATEMENTS where MON$ATTACHMENT_ID = :id and "
        "MON$STATE = 1");
    q.Params(0).SetInteger(id);
    q.Open();
    return q.Fields(0).AsInteger();
  }
};

const char* const kBulkRows = "select ID, NOTE from BULK order by ID";

// A connection through a link slow enough that reading BULK takes a few seconds.
struct SlowLink {
  SlowLink() { relay.SetThrottle(60'000); }
  TcpRelay relay;
};

TEST_F(LongCalls, AReadTellsItsProgressAndEndsTellingSo) {
  SlowLink link;
  auto db = ConnectWithTestLogin(link.relay.Target(practice_->Path()));
  Transaction t(*db, kReadCommitted);
  Query q(*db, t, "Slow");
  q.SetSQL(kBulkRows);
  ReadListener listener(q);
  q.Open();
  EXPECT_EQ(q.RecordCount(), 3000u);
  ASSERT_GE(listener.counts.size(), 2u) << "a read of over a second is told of more than once";
  for (std::size_t i = 1; i < listener.counts.size(); ++i)
    EXPECT_GE(listener.counts[i], listener.counts[i - 1]);
  EXPECT_LE(listener.counts.back(), q.RecordCount());
  EXPECT_EQ(listener.ended, 1);
}

TEST_F(LongCalls, AShortReadIsToldNothing) {
  auto db = practice_->Connect();
  Transaction t(*db, kReadCommitted);
  Query q(*db, t, "Quick");
  q.SetSQL("select ACTIVITYID, SUBJECT from DIARY");
  ReadListener listener(q);
  q.Open();
  EXPECT_TRUE(listener.counts.empty());
  EXPECT_EQ(listener.ended, 0);
}

TEST_F(LongCalls, AFollowerStopsAReadAndTheConnectionGoesOn) {
  SlowLink link;
  auto db = ConnectWithTestLogin(link.relay.Target(practice_->Path()));
  Transaction t(*db, kReadCommitted);
  Query q(*db, t, "Slow");
  q.SetSQL(kBulkRows);
  {
    ReadListener stopper(q, 1);
    try {
      q.Open();
      FAIL() << "the open goes on after a stop";
    } catch (const ReadStopped& stopped) {
      EXPECT_STREQ(stopped.what(), "Reading the rows was stopped.");
    }
    EXPECT_EQ(stopper.ended, 1);
  }
  EXPECT_FALSE(q.Active());
  EXPECT_EQ(q.RecordCount(), 0u);
  EXPECT_TRUE(db->Connected());
  EXPECT_EQ(RunningStatementsOf(*db), 0) << "the server still runs the stopped statement";
  // The same query reads again at once.
  q.SetSQL("select ACTIVITYID, SUBJECT from DIARY");
  ASSERT_NO_THROW(q.Open());
  EXPECT_EQ(q.RecordCount(), 1u);
}

// A call blocked on a hung link, ended by the watchdog within its time and a little more.
struct HungCase {
  const char* name;
  std::function<void(Database&, Transaction&, Query&)> call;
  bool commit;
};

TEST_F(LongCalls, TheWatchdogEndsACallTheServerDoesNotAnswer) {
  const std::vector<HungCase> cases = {
      {"open", [](Database&, Transaction&, Query& q) { q.Open(); }, false},
      {"post",
       [](Database&, Transaction&, Query& q) {
         q.Edit();
         q.FieldByName("SUBJECT").SetValue(std::string("Hung"));
         q.Post();
       },
       false},
      {"commit", [](Database&, Transaction& t, Query&) { t.Commit(); }, true},
  };
  for (const HungCase& c : cases) {
    SCOPED_TRACE(c.name);
    TcpRelay relay;
    auto db = ConnectWithTestLogin(relay.Target(practice_->Path()));
    db->SetCallTimeout(2s);
    Transaction t(*db, kReadCommitted);
    Query q(*db, t, "PatAppts");
    q.SetSQL("select ACTIVITYID, SUBJECT from DIARY");
    UpdateSql update{"update DIARY set SUBJECT = :SUBJECT where ACTIVITYID = :OLD_ACTIVITYID", "",
                     "", ""};
    q.UpdateObject = &update;
    if (std::string(c.name) != "open") q.Open();
    relay.Hang();
    const auto start = Clock::now();
    bool unconfirmed = false;
    std::string message;
    bool lost = false;
    try {
      c.call(*db, t, q);
    } catch (const CommitUnconfirmed& e) {
      unconfirmed = true;
      message = e.what();
      lost = e.IsConnectionLost();
    } catch (const Error& e) {
      message = e.what();
      lost = e.IsConnectionLost();
    }
    const auto waited = Clock::now() - start;
    EXPECT_EQ(message,
              "The practice server did not answer for 2 seconds; the connection was closed.");
    EXPECT_TRUE(lost);
    EXPECT_GE(waited, 2s);
    EXPECT_LT(waited, 10s) << "the watchdog did not end the call";
    EXPECT_FALSE(db->Connected()) << "the connection is let go of as a lost one";
    EXPECT_EQ(unconfirmed, c.commit) << "only a commit can have reached the server unanswered";
    if (std::string(c.name) == "post") {
      EXPECT_EQ(q.State(), DataSetState::Edit) << "the typed value stays for the user";
      EXPECT_EQ(q.FieldByName("SUBJECT").AsString(), "Hung");
    }
    // Nothing half done: the server undid the attachment's work.
    relay.Resume();
    auto direct = practice_->Connect();
    Transaction check(*direct, kReadCommitted);
    Query stored(*direct, check, "Stored");
    stored.SetSQL("select SUBJECT from DIARY where ACTIVITYID = 1");
    stored.Open();
    EXPECT_EQ(stored.Fields(0).AsString(), "Check-up");
  }
}

TEST_F(LongCalls, AConnectToAServerThatDoesNotAnswerGivesUp) {
  TcpRelay relay;
  relay.Hang();
  Database db;
  db.SetDatabaseName(relay.Target(practice_->Path()));
  db.SetParam("user_name", "DEMO");
  db.SetParam("password", "demo");
  db.SetCallTimeout(2s);
  auto attempt = std::async(std::launch::async, [&db] {
    try {
      db.Open();
    } catch (const Error& e) {
      return std::string(e.what());
    }
    return std::string();
  });
  ASSERT_EQ(attempt.wait_for(30s), std::future_status::ready) << "the connect did not give up";
  const std::string message = attempt.get();
  EXPECT_EQ(message, "The practice server did not answer for 2 seconds; no connection was made.");
  EXPECT_FALSE(db.Connected());
  relay.Resume();
}

// A commit cut off by a reset: before its request left (idle link reset), nothing was saved
// and the error is a plain one; while it waited for the answer, the error says it is unknown.
TEST_F(LongCalls, ACommitCutOffSaysWhetherTheServerMayHaveSavedIt) {
  for (const bool requestSent : {false, true}) {
    SCOPED_TRACE(requestSent ? "reset while waiting for the answer" : "reset before the request");
    TcpRelay relay;
    auto db = ConnectWithTestLogin(relay.Target(practice_->Path()));
    Transaction t(*db, kReadCommitted);
    t.StartTransaction();
    if (requestSent) {
      relay.HoldServerReplies();
    } else {
      relay.ResetAll();
    }
    std::thread reset;
    if (requestSent)
      reset = std::thread([&relay] {
        std::this_thread::sleep_for(500ms);
        relay.ResetAll();
      });
    bool unconfirmed = false;
    bool failed = false;
    try {
      t.Commit();
    } catch (const CommitUnconfirmed&) {
      unconfirmed = true;
      failed = true;
    } catch (const Error& e) {
      failed = true;
      EXPECT_TRUE(e.IsConnectionLost()) << e.what();
    }
    if (reset.joinable()) reset.join();
    EXPECT_TRUE(failed);
    EXPECT_EQ(unconfirmed, requestSent);
    EXPECT_FALSE(db->Connected());
  }
}

}  // namespace
