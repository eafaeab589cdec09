// The data layer when the server goes away under an open connection: every call reports the
// client library's text, the lost connection is let go of so that the next login can attach
// afresh, and nothing is ever half-written.
#include <gtest/gtest.h>
#include <ibase.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/client_library.h"
#include "data/database.h"
#include "data/error.h"
#include "data/query.h"
#include "data/transaction.h"
#include "support/before_database_info.h"
#include "support/data_error.h"
#include "support/fault_server.h"
#include "support/read_committed.h"
#include "support/stored_text.h"

using namespace mirolet::data;
using mirolet::testing::BeforeNextDatabaseInfo;
using mirolet::testing::DataErrorOf;
using mirolet::testing::FaultServer;
using mirolet::testing::kReadCommittedByHand;
using mirolet::testing::ServerDatabase;
using mirolet::testing::StoredText;

namespace {

std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Error& e) {
    return e.what();
  }
  return "(no error)";
}

// Whether an action fails because the connection is lost, by the client library's codes.
::testing::AssertionResult FailsAsConnectionLost(const std::function<void()>& action) {
  const std::optional<Error> error = DataErrorOf(action);
  if (!error) return ::testing::AssertionFailure() << "no error";
  if (!error->IsConnectionLost()) return ::testing::AssertionFailure() << error->what();
  return ::testing::AssertionSuccess();
}

// How the server goes: an orderly stop or a crash.
enum class Loss { Stop, Crash };

std::string LossName(const ::testing::TestParamInfo<Loss>& info) {
  return info.param == Loss::Stop ? "Stop" : "Crash";
}

class ServerGoes : public ::testing::TestWithParam<Loss> {
 protected:
  static void SetUpTestSuite() {
    server_ = new FaultServer();
    practice_ = new ServerDatabase(*server_, "faults-db");
    practice_->Execute(
        "create table DIARY (ACTIVITYID integer not null primary key, SUBJECT varchar(40))");
    practice_->Execute("insert into DIARY values (1, 'Check-up')");
    practice_->Execute("insert into DIARY values (2, 'Filling')");
  }
  static void TearDownTestSuite() {
    delete practice_;
    delete server_;
  }

  void SetUp() override {
    server_->Start();
    db_ = practice_->Connect();
    db_->AfterDisconnect = [this] { ++disconnects_; };
    transaction_ = std::make_unique<Transaction>(*db_, kReadCommittedByHand);
    query_ = std::make_unique<Query>(*db_, *transaction_, "PatAppts");
    query_->SetSQL("select ACTIVITYID, SUBJECT from DIARY order by ACTIVITYID");
    update_.ModifySQL = "update DIARY set SUBJECT = :SUBJECT where ACTIVITYID = :OLD_ACTIVITYID";
    update_.DeleteSQL = "delete from DIARY where ACTIVITYID = :OLD_ACTIVITYID";
    update_.RefreshSQL = "select ACTIVITYID, SUBJECT from DIARY where ACTIVITYID = :ACTIVITYID";
    query_->UpdateObject = &update_;
    // The windows' way: the transaction starts before the open.
    query_->BeforeOpen = [this](Query&) {
      if (!transaction_->InTransaction()) transaction_->StartTransaction();
    };
    query_->Open();
    ASSERT_EQ(query_->RecordCount(), 2u);
  }

  void TearDown() override {
    query_.reset();
    transaction_.reset();
    db_.reset();
    server_->Start();
  }

  void LoseServer() {
    if (GetParam() == Loss::Stop)
      server_->Stop();
    else
      server_->Kill();
  }

  // The connection is closed, nothing is active, and the window was told once.
  void ExpectLetGo() {
    EXPECT_FALSE(db_->Connected());
    EXPECT_FALSE(transaction_->InTransaction());
    EXPECT_EQ(disconnects_, 1);
    EXPECT_NO_THROW(db_->Close()) << "closing a let-go connection does nothing";
  }

  // Once the server is back, the same components log in and read again.
  void ExpectNewLoginWorks() {
    server_->Start();
    // As the windows do: the rows of the lost connection go, then a new reading.
    query_->Close();
    ASSERT_NO_THROW(db_->Open());
    ASSERT_NO_THROW(query_->Open());
    EXPECT_EQ(query_->RecordCount(), 2u);
  }

  std::string Stored(int id) const {
    return StoredText(*practice_,
                      "select SUBJECT from DIARY where ACTIVITYID = " + std::to_string(id));
  }

  static FaultServer* server_;
  static ServerDatabase* practice_;
  std::unique_ptr<Database> db_;
  std::unique_ptr<Transaction> transaction_;
  std::unique_ptr<Query> query_;
  UpdateSql update_;
  int disconnects_ = 0;
};
FaultServer* ServerGoes::server_ = nullptr;
ServerDatabase* ServerGoes::practice_ = nullptr;

// Each first call after the loss, as the windows make them.
struct FirstCall {
  const char* name;
  std::function<void(Database&, Transaction&, Query&)> call;
  // A rollback needs nothing from a server that has already undone the transaction: the
  // library lets it pass, and the loss shows at the next call.
  bool mayPass = false;
};

class FirstCallAfterLoss : public ServerGoes {
 protected:
  static const std::vector<FirstCall>& Calls() {
    static const std::vector<FirstCall> calls = {
        {"disconnect", [](Database& db, Transaction&, Query&) { db.Close(); }},
        {"commit", [](Database&, Transaction& t, Query&) { t.Commit(); }},
        {"rollback", [](Database&, Transaction& t, Query&) { t.Rollback(); }, true},
        {"read again",
         [](Database&, Transaction&, Query& q) {
           q.Close();
           q.Open();
         }},
        {"refresh", [](Database&, Transaction&, Query& q) { q.RefreshRecord(); }},
        {"delete", [](Database&, Transaction&, Query& q) { q.Delete(); }},
    };
    return calls;
  }
};

}  // namespace

TEST_P(FirstCallAfterLoss, ReportsTheLibrarysTextAndLetsTheConnectionGo) {
  for (const FirstCall& c : Calls()) {
    SCOPED_TRACE(c.name);
    if (!db_->Connected()) ExpectNewLoginWorks();
    disconnects_ = 0;
    LoseServer();
    const std::optional<Error> error = DataErrorOf([&] { c.call(*db_, *transaction_, *query_); });
    if (c.mayPass && !error) {
      EXPECT_FALSE(transaction_->InTransaction());
      const std::optional<Error> closing = DataErrorOf([&] { db_->Close(); });
      EXPECT_TRUE(!closing || closing->IsConnectionLost()) << closing->what();
    } else {
      ASSERT_TRUE(error.has_value());
      EXPECT_TRUE(error->IsConnectionLost()) << error->what();
    }
    ExpectLetGo();
    EXPECT_EQ(MessageOf([&] { transaction_->StartTransaction(); }),
              "Cannot perform operation -- DB is not open")
        << "later calls say plainly that there is no connection";
    ExpectNewLoginWorks();
    EXPECT_EQ(Stored(1), "Check-up") << "the delete was not written";
  }
}

TEST_P(ServerGoes, APostFailsWithTheLibrarysTextKeepsTheTypedValueAndWritesNothing) {
  query_->First();
  query_->Edit();
  query_->FieldByName("SUBJECT").SetValue(std::string("typed"));
  LoseServer();
  EXPECT_TRUE(FailsAsConnectionLost([&] { query_->Post(); }));
  EXPECT_EQ(query_->State(), DataSetState::Edit) << "the row stays in editing";
  EXPECT_EQ(query_->FieldByName("SUBJECT").AsString(), "typed");
  ExpectLetGo();
  // Posting again says plainly that there is no connection, and still keeps the value.
  EXPECT_EQ(MessageOf([&] { query_->Post(); }), "Cannot perform operation -- DB is not open");
  EXPECT_EQ(query_->FieldByName("SUBJECT").AsString(), "typed");
  server_->Start();
  EXPECT_EQ(Stored(1), "Check-up");
}

TEST_P(ServerGoes, AWriteNotYetCommittedIsUndoneWhole) {
  // Two rows changed in one transaction; the server goes before the commit.
  query_->First();
  query_->Edit();
  query_->FieldByName("SUBJECT").SetValue(std::string("first"));
  query_->Post();
  query_->Next();
  query_->Edit();
  query_->FieldByName("SUBJECT").SetValue(std::string("second"));
  query_->Post();
  LoseServer();
  EXPECT_TRUE(FailsAsConnectionLost([&] { transaction_->Commit(); }));
  ExpectLetGo();
  server_->Start();
  EXPECT_EQ(Stored(1), "Check-up");
  EXPECT_EQ(Stored(2), "Filling");
}

TEST_P(ServerGoes, AWriteCommittedBeforeTheLossIsKept) {
  query_->First();
  query_->Edit();
  query_->FieldByName("SUBJECT").SetValue(std::string("kept"));
  query_->Post();
  transaction_->Commit();
  LoseServer();
  // Nothing is left to end: the detach needs no server, or says that it has gone.
  const std::optional<Error> closing = DataErrorOf([&] { db_->Close(); });
  EXPECT_TRUE(!closing || closing->IsConnectionLost()) << closing->what();
  ExpectLetGo();
  server_->Start();
  EXPECT_EQ(Stored(1), "kept");
  practice_->Execute("update DIARY set SUBJECT = 'Check-up' where ACTIVITYID = 1");
}

INSTANTIATE_TEST_SUITE_P(Loss, ServerGoes, ::testing::Values(Loss::Stop, Loss::Crash), LossName);
INSTANTIATE_TEST_SUITE_P(Loss, FirstCallAfterLoss, ::testing::Values(Loss::Stop, Loss::Crash),
                         LossName);

TEST(ServerAbsent, ConnectingGivesTheLibrarysTextAndLeavesNothingAttached) {
  FaultServer server;
  ServerDatabase practice(server, "faults-absent");
  server.Stop();
  Database db;
  db.SetDatabaseName(practice.Target());
  db.SetParam("user_name", "DEMO");
  db.SetParam("password", "demo");
  const std::optional<Error> refused = DataErrorOf([&] { db.Open(); });
  ASSERT_TRUE(refused.has_value());
  EXPECT_TRUE(refused->HasCode(isc_network_error)) << refused->what();
  EXPECT_FALSE(db.Connected());
  server.Start();
  EXPECT_NO_THROW(db.Open());
}

TEST(ConnectHalfWay, AConnectionLostRightAfterItsAttachLeavesNothingAttached) {
  // The attach succeeds; the server goes before the connect has read the database's dialect.
  FaultServer server;
  ServerDatabase practice(server, "faults-half-way");
  auto library = std::make_shared<ClientLibrary>();
  Database db(library);
  db.SetDatabaseName(practice.Target());
  db.SetParam("user_name", "DEMO");
  db.SetParam("password", "demo");
  int connects = 0;
  int disconnects = 0;
  db.AfterConnect = [&] { ++connects; };
  db.AfterDisconnect = [&] { ++disconnects; };
  Transaction transaction(db, kReadCommittedByHand);
  for (Loss loss : {Loss::Stop, Loss::Crash}) {
    SCOPED_TRACE(loss == Loss::Stop ? "stop" : "crash");
    {
      BeforeNextDatabaseInfo lose(*library, [&] {
        if (loss == Loss::Stop)
          server.Stop();
        else
          server.Kill();
      });
      const bool lost = FailsAsConnectionLost([&] { db.Open(); });
      ASSERT_TRUE(lose.Fired()) << "the server went between the attach and the read";
      EXPECT_TRUE(lost);
    }
    EXPECT_FALSE(db.Connected()) << "a connect either completes or leaves nothing attached";
    EXPECT_EQ(connects, 0);
    EXPECT_EQ(disconnects, 0) << "no connection was announced, so none is taken back";
    EXPECT_NO_THROW(db.Close());
    EXPECT_EQ(disconnects, 0);
    EXPECT_EQ(MessageOf([&] { transaction.StartTransaction(); }),
              "Cannot perform operation -- DB is not open");

    // Once the server is back, the same connection connects as a new login does.
    server.Start();
    ASSERT_NO_THROW(db.Open());
    EXPECT_TRUE(db.Connected());
    EXPECT_EQ(connects, 1);
    db.Close();
    EXPECT_EQ(disconnects, 1);
    connects = 0;
    disconnects = 0;
  }
}

TEST(ServerProtection, AUserNameTooLongForTheServerIsRefusedBeforeItIsSent) {
  // A Firebird 3 server sent a user name of more than 31 bytes goes down for everyone.
  FaultServer server;
  ServerDatabase practice(server, "faults-user-name");
  auto attach = [&](const std::string& user) {
    Database db;
    db.SetDatabaseName(practice.Target());
    db.SetParam("user_name", user);
    db.SetParam("password", "demo");
    std::optional<Error> error = DataErrorOf([&] { db.Open(); });
    EXPECT_FALSE(db.Connected());
    return error;
  };
  auto refusedHere = [&](const std::string& user) {
    const std::optional<Error> error = attach(user);
    return error && std::string(error->what()) == "User name is too long" && error->Codes().empty();
  };
  for (std::size_t length : {32, 40, 200, 255})
    EXPECT_TRUE(refusedHere(std::string(length, 'u'))) << length;
  // Bytes count, not letters: sixteen two-byte letters are 32 bytes.
  std::string accented;
  for (int i = 0; i < 16; ++i) accented += "\xC3\x89";
  EXPECT_TRUE(refusedHere(accented));
  // At the limit the name is sent, and the server answers as for any unknown user.
  const std::optional<Error> unknown = attach(std::string(31, 'u'));
  ASSERT_TRUE(unknown.has_value());
  EXPECT_TRUE(unknown->HasCode(isc_login)) << unknown->what();
  // The server is still up for everyone.
  EXPECT_NO_THROW(practice.Execute("create table STILL_UP (ID integer)"));
}
