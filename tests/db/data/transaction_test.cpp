// Transactions against the real server: parameter blocks, isolation, nowait, commit closing.
#include <gtest/gtest.h>
#include <ibase.h>

#include <memory>

#include "data/database.h"
#include "data/error.h"
#include "data/query.h"
#include "data/transaction.h"
#include "support/data_error.h"
#include "support/error_text.h"
#include "support/practice_fixture.h"
#include "support/read_committed.h"
#include "support/test_database.h"

using namespace mirolet::data;
using mirolet::testing::DataErrorOf;
using mirolet::testing::ErrorText;
using mirolet::testing::kReadCommittedByHand;
using mirolet::testing::TestDatabase;

namespace {

// Gives the tests a table T with one row; each test opens its own connections and declares
// transactions and queries after them, so they are destroyed first. A Transaction made with
// default options is started by the first query that needs it, while one made with
// kReadCommittedByHand must be started by the test. Tests that change T put it back or roll back,
// because the others count on that single row.
class Transactions : public mirolet::testing::PracticeFixture<Transactions> {
 public:
  static std::unique_ptr<TestDatabase> MakePractice() {
    auto practice = std::make_unique<TestDatabase>("transactions");
    practice->Execute("create table T (ID integer not null primary key, S varchar(20))");
    practice->Execute("insert into T values (1, 'one')");
    return practice;
  }
};

}  // namespace

TEST_F(Transactions, ParameterBlocks) {
  // Never opened: a parameter block is built from the options alone.
  Database db;
  EXPECT_EQ(Transaction(db).BuildParameterBlock(), "");
  // The version byte has to come first in the block; the isolation and nowait bytes follow it.
  EXPECT_EQ(Transaction(db, kReadCommittedByHand).BuildParameterBlock(),
            (std::string{char{isc_tpb_version3}, char{isc_tpb_read_committed},
                         char{isc_tpb_rec_version}, char{isc_tpb_nowait}}));
}

TEST_F(Transactions, StartNeedsAnOpenConnectionAndCommitAnActiveTransaction) {
  Database db;
  Transaction transaction(db, kReadCommittedByHand);
  EXPECT_EQ(ErrorText([&] { transaction.StartTransaction(); }),
            "Cannot perform operation -- DB is not open");
  EXPECT_EQ(ErrorText([&] { transaction.Commit(); }), "Transaction is not active");
  auto connected = practice_->Connect();
  // Connected but not started, so the query's Open is refused where a default transaction would
  // have been started for it.
  Transaction manual(*connected, kReadCommittedByHand);
  Query query(*connected, manual, "PatAppts");
  query.SetSQL("select ID from T");
  EXPECT_EQ(ErrorText([&] { query.Open(); }), "Transaction is not active");
  EXPECT_FALSE(query.Active());
}

TEST_F(Transactions, AQueryStartsAnAutoStartTransactionByItself) {
  auto db = practice_->Connect();
  Transaction transaction(*db);
  Query query(*db, transaction, "IBQuery1");
  query.SetSQL("select ID from T");
  query.Open();
  EXPECT_TRUE(transaction.InTransaction());
}

TEST_F(Transactions, CommitClosesAttachedQueriesFirst) {
  auto db = practice_->Connect();
  Transaction transaction(*db, kReadCommittedByHand);
  Query a(*db, transaction, "A"), b(*db, transaction, "B");
  a.SetSQL("select ID from T");
  b.SetSQL("select S from T");
  std::vector<std::string> closed;
  a.AfterClose = [&](Query& q) {
    // InTransaction is asked while the close event runs, which shows whether the commit had
    // already ended the transaction.
    closed.push_back(q.Name() + (transaction.InTransaction() ? " before commit" : " after"));
  };
  // One handler serves both queries, since it takes the name from the query passed to it.
  b.AfterClose = a.AfterClose;
  transaction.StartTransaction();
  a.Open();
  b.Open();
  transaction.Commit();
  EXPECT_EQ(closed, (std::vector<std::string>{"A before commit", "B before commit"}));
  EXPECT_FALSE(a.Active());
  EXPECT_FALSE(b.Active());
}

TEST_F(Transactions, SnapshotDoesNotSeeLaterCommitsButReadCommittedDoes) {
  auto reader = practice_->Connect();
  Transaction snapshot(*reader);  // the server's default: concurrency
  Transaction latest(*reader, kReadCommittedByHand);
  // Both transactions start before the insert below; a snapshot started after it would count two
  // rows as well.
  snapshot.StartTransaction();
  latest.StartTransaction();
  Query q1(*reader, snapshot, "Snapshot"), q2(*reader, latest, "Latest");
  q1.SetSQL("select count(*) from T");
  q2.SetSQL("select count(*) from T");
  q1.Open();  // the snapshot is taken at start; this read only proves it works
  q1.Close();
  practice_->Execute("insert into T values (2, 'two')");
  // The query was closed so that this open counts again; the answer is still 1 because the
  // snapshot is the transaction's, not the query's.
  q1.Open();
  q2.Open();
  EXPECT_EQ(q1.Fields(0).AsInteger(), 1);
  EXPECT_EQ(q2.Fields(0).AsInteger(), 2);
  latest.Commit();
  snapshot.Commit();
  // Takes the second row out again for the other tests, once both transactions have ended.
  practice_->Execute("delete from T where ID = 2");
}

TEST_F(Transactions, NowaitReportsALockConflictAtOnceWithTheServersCodesAndText) {
  auto holder = practice_->Connect();
  Transaction holding(*holder, kReadCommittedByHand);
  holding.StartTransaction();
  Query change(*holder, holding, "Holder");
  change.SetSQL("update T set S = 'held' where ID = 1");
  // The update is left uncommitted, so the holder keeps row 1 locked until its rollback.
  change.ExecSQL();

  // A second connection with its own transaction, so that two transactions compete for the same
  // row.
  auto other = practice_->Connect();
  Transaction editing(*other, kReadCommittedByHand);
  editing.StartTransaction();
  Query conflicting(*other, editing, "PatAppts");
  conflicting.SetSQL("update T set S = 'mine' where ID = 1");
  // Under nowait the statement returns with the conflict instead of waiting for the holder,
  // which would hang this single-threaded test.
  const std::optional<Error> conflict = DataErrorOf([&] { conflicting.ExecSQL(); });
  ASSERT_TRUE(conflict.has_value());
  EXPECT_TRUE(conflict->IsLockConflict()) << conflict->what();
  EXPECT_TRUE(conflict->HasCode(isc_update_conflict)) << conflict->what();
  EXPECT_FALSE(conflict->IsConnectionLost());
  EXPECT_LT(conflict->SqlCode(), 0);
  EXPECT_NE(std::string(conflict->what()).find('\n'), std::string::npos)
      << "every line of the library's text";
  holding.Rollback();
  // The conflict failed only the statement: the same query runs again in the same transaction once
  // the holder has rolled back.
  conflicting.ExecSQL();  // free now
  // Undoes the update, so row 1 still holds 'one' afterwards.
  editing.Rollback();
}
