// A connection, a transaction and a query destroyed in every order: whichever goes first, the
// others never reach it again; they fail as on a closed connection or an ended transaction,
// and the work done in the transaction ends by commit, its default end.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "data/database.h"
#include "data/query.h"
#include "data/transaction.h"
#include "support/error_text.h"
#include "support/practice_fixture.h"
#include "support/stored_text.h"
#include "support/test_database.h"

using namespace mirolet::data;
using mirolet::testing::ErrorText;
using mirolet::testing::StoredText;
using mirolet::testing::TestDatabase;

namespace {

enum class Part { Database, Transaction, Query };

const char* NameOf(Part part) {
  switch (part) {
    case Part::Database:
      return "connection";
    case Part::Transaction:
      return "transaction";
    case Part::Query:
      return "query";
  }
  return "?";
}

class Lifetimes : public mirolet::testing::PracticeFixture<Lifetimes> {
 public:
  static std::unique_ptr<TestDatabase> MakePractice() {
    auto practice = std::make_unique<TestDatabase>("lifetimes");
    practice->Execute("create table T (ID integer not null primary key, S varchar(20))");
    practice->Execute("insert into T values (1, 'one')");
    return practice;
  }

 protected:
  // The connection, its transaction and a query in it, the query open with a row in editing
  // and a row written but not committed.
  void Make(int written) {
    db_ = practice_->Connect();
    transaction_ = std::make_unique<Transaction>(*db_);
    query_ = std::make_unique<Query>(*db_, *transaction_, "IBQuery1");
    query_->SetSQL("insert into T values (" + std::to_string(written) + ", 'written')");
    query_->ExecSQL();
    query_->SetSQL("select ID, S from T order by ID");
    query_->Open();
    query_->Edit();
    query_->FieldByName("S").SetValue(std::string("typed"));
  }

  void Destroy(Part part) {
    switch (part) {
      case Part::Database:
        db_.reset();
        break;
      case Part::Transaction:
        transaction_.reset();
        break;
      case Part::Query:
        query_.reset();
        break;
    }
  }

  // What is left after a part went fails plainly instead of reaching what has gone.
  void ExpectSurvivorsFailPlainly() {
    if (transaction_ && !db_) {
      EXPECT_FALSE(transaction_->InTransaction());
      EXPECT_EQ(ErrorText([&] { transaction_->StartTransaction(); }),
                "Cannot perform operation -- DB is not open");
      EXPECT_EQ(ErrorText([&] { transaction_->Commit(); }), "Transaction is not active");
    }
    if (query_ && (!db_ || !transaction_)) {
      EXPECT_FALSE(query_->Active());
      EXPECT_EQ(query_->FieldByName("S").AsString(), "");
      // A query whose transaction is gone cannot start one; one whose connection is gone
      // finds its transaction unable to start.
      EXPECT_EQ(ErrorText([&] { query_->Open(); }),
                transaction_ ? "Cannot perform operation -- DB is not open"
                             : "Transaction is not active");
      EXPECT_EQ(ErrorText([&] { query_->ExecSQL(); }),
                transaction_ ? "Cannot perform operation -- DB is not open"
                             : "Transaction is not active");
      EXPECT_NO_THROW(query_->Close());
    }
  }

  std::string Stored(int id) const {
    return StoredText(*practice_, "select S from T where ID = " + std::to_string(id));
  }

  std::unique_ptr<Database> db_;
  std::unique_ptr<Transaction> transaction_;
  std::unique_ptr<Query> query_;
};

}  // namespace

TEST_F(Lifetimes, AnyOrderOfDestructionIsSafe) {
  std::array<Part, 3> order = {Part::Database, Part::Transaction, Part::Query};
  int written = 100;
  do {
    const std::string name =
        std::string(NameOf(order[0])) + ", " + NameOf(order[1]) + ", " + NameOf(order[2]);
    SCOPED_TRACE(name);
    Make(++written);
    for (Part part : order) {
      Destroy(part);
      ExpectSurvivorsFailPlainly();
    }
    EXPECT_EQ(Stored(written), "written") << "the transaction ends by commit";
    EXPECT_EQ(Stored(1), "one") << "the row in editing was never posted";
  } while (std::next_permutation(order.begin(), order.end()));
}
