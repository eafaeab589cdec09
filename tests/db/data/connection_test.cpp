// The connection against the real server: events, parameter block, errors.
#include <gtest/gtest.h>
#include <ibase.h>

#include "data/database.h"
#include "data/error.h"
#include "data/query.h"
#include "data/transaction.h"
#include "support/data_error.h"
#include "support/error_text.h"
#include "support/test_database.h"

using namespace mirolet::data;
using mirolet::testing::DataErrorOf;
using mirolet::testing::Dialect1Database;
using mirolet::testing::ErrorText;
using mirolet::testing::TestDatabase;

// The query is left open so that the detach has rows to close. The expected log puts AfterClose
// between the two disconnect events, while the transaction is still active, and AfterDisconnect
// runs once Connected() already answers false.
TEST(Connection, EventsRunInOrderAroundAttachAndDetach) {
  TestDatabase practice("events");
  Database db;
  Transaction transaction(db);
  Query query(db, transaction, "IBQuery1");
  query.SetSQL("select 1 from rdb$database");
  std::vector<std::string> log;
  db.AfterConnect = [&] { log.push_back("AfterConnect"); };
  db.BeforeDisconnect = [&] { log.push_back("BeforeDisconnect"); };
  db.AfterDisconnect = [&] {
    log.push_back(db.Connected() ? "AfterDisconnect connected=1" : "AfterDisconnect connected=0");
  };
  query.AfterClose = [&](Query&) {
    log.push_back(transaction.InTransaction() ? "AfterClose transaction=1"
                                              : "AfterClose transaction=0");
  };
  db.SetDatabaseName(practice.Target());
  // Spelled with a capital here and in lower case in the other tests: the login has to work with
  // both.
  db.SetParam("User_name", "DEMO");
  db.SetParam("password", "demo");
  db.SetConnected(true);
  db.SetConnected(true);  // the same state again: nothing
  // No StartTransaction comes before this. The open starts the transaction itself, which is why
  // AfterClose later reports transaction=1.
  query.Open();
  db.SetConnected(false);
  db.SetConnected(false);
  EXPECT_EQ(
      log, (std::vector<std::string>{"AfterConnect", "BeforeDisconnect", "AfterClose transaction=1",
                                     "AfterDisconnect connected=0"}));
  // Nothing here commits or rolls back; the detach has ended the transaction.
  EXPECT_FALSE(transaction.InTransaction());
}

// Needs no server: the block is built from the parameters alone, and the database is never opened.
TEST(Connection, ParameterBlockCarriesTheUtf8FlagUserAndPassword) {
  // Version 1, then the UTF-8 file name flag (item 77, no value), then the login's items.
  const std::string head("\x01\x4d\x00", 3);
  Database db;
  db.SetParam("user_name", "DEMO");
  db.SetParam("lc_ctype", "WIN1252");  // not an item we send
  db.SetParam("password", "");
  const std::string dpb = db.BuildParameterBlock();
  // An item is a tag byte, a length byte and the value, so DEMO gives 0x1c, 4 and its four
  // letters, while the empty password gives no item. The literals stay apart because a hex escape
  // takes in the hex digits that follow it: \x04 written directly before DEMO would be read as
  // \x04DE.
  EXPECT_EQ(dpb, head + "\x1c\x04" + "DEMO");
  db.SetParam("password", "pw");
  EXPECT_EQ(db.BuildParameterBlock(), head + "\x1c\x04" + "DEMO" + "\x1d\x02" + "pw");
}

// One Database object goes through all four failures, so a refused Open must leave it able to take
// new parameters and try again.
TEST(Connection, RefusedLoginsAndMissingNamesGiveTheirTexts) {
  TestDatabase practice("refused");
  Database db;
  EXPECT_EQ(ErrorText([&] { db.Open(); }), "Database name is missing");
  db.SetDatabaseName(practice.Target());
  db.SetParam("user_name", "DEMO");
  // No password item at all: the server refuses the login with its own text and codes.
  const std::optional<Error> noPassword = DataErrorOf([&] { db.Open(); });
  ASSERT_TRUE(noPassword.has_value());
  EXPECT_TRUE(noPassword->HasCode(isc_login)) << noPassword->what();
  EXPECT_NE(std::string(noPassword->what()).back(), '.');
  db.SetParam("password", "wrong");
  const std::optional<Error> wrong = DataErrorOf([&] { db.Open(); });
  ASSERT_TRUE(wrong.has_value());
  EXPECT_TRUE(wrong->HasCode(isc_login)) << wrong->what();
  EXPECT_FALSE(db.Connected());
  // The login is right this time, so the failure is about the file and carries an I/O code instead
  // of isc_login.
  db.SetDatabaseName("localhost:/var/lib/mirolet/test/no-such-file.fdb");
  db.SetParam("password", "demo");
  const std::optional<Error> missing = DataErrorOf([&] { db.Open(); });
  ASSERT_TRUE(missing.has_value());
  EXPECT_TRUE(missing->HasCode(isc_io_error)) << missing->what();
  // A connection that was never made does not count as a lost one.
  EXPECT_FALSE(missing->IsConnectionLost());
  EXPECT_NE(std::string(missing->what()).find('\n'), std::string::npos)
      << "every line of the library's text";
}

TEST(Connection, NameAndParametersCannotChangeWhileAttached) {
  TestDatabase practice("attached");
  auto db = practice.Connect();
  // The setters themselves refuse, so the name and parameters keep describing the connection in
  // use.
  EXPECT_EQ(ErrorText([&] { db->SetDatabaseName("x"); }),
            "Cannot perform operation -- DB is currently open");
  EXPECT_EQ(ErrorText([&] { db->SetParam("password", "x"); }),
            "Cannot perform operation -- DB is currently open");
  EXPECT_EQ(db->SQLDialect(), 3);
}

TEST(Connection, AnErrorInAfterConnectLeavesTheConnectionAttached) {
  TestDatabase practice("afterconnect");
  Database db;
  db.SetDatabaseName(practice.Target());
  db.SetParam("user_name", "DEMO");
  db.SetParam("password", "demo");
  // The handler runs after the attach has succeeded, so its error passes out of Open() while the
  // connection stays. A caller that catches it still has a connection to close.
  db.AfterConnect = [] { throw Error("summary failed"); };
  EXPECT_EQ(ErrorText([&] { db.Open(); }), "summary failed");
  EXPECT_TRUE(db.Connected());
}

TEST(Connection, ADialect1DatabaseIsRefusedNamingItsDialectAndLeavesNothingAttached) {
  // Its summary would fail in the server's own words ("Client SQL dialect 1 does not support
  // reference to BIGINT datatype."): the connect says why before any statement runs.
  Dialect1Database practice("dialect1",
                            {"CREATE TABLE DIARYTWO (ACTIVITYID INTEGER NOT NULL PRIMARY KEY, "
                             "ACCOUNT INTEGER, SUBJECT VARCHAR(257))"});
  Database db;
  db.SetDatabaseName(practice.Target());
  db.SetParam("user_name", "DEMO");
  db.SetParam("password", "demo");
  int connects = 0;
  int disconnects = 0;
  db.AfterConnect = [&] { ++connects; };
  db.AfterDisconnect = [&] { ++disconnects; };
  // Made before the connect, so that it can be asked after the refusal whether it still finds the
  // database closed.
  Transaction transaction(db);
  // The second round shows that a refusal leaves the object fit for another attempt and that
  // nothing piles up from the first.
  for (int attempt = 1; attempt <= 2; ++attempt) {
    SCOPED_TRACE(attempt);
    const std::optional<Error> refused = DataErrorOf([&] { db.Open(); });
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(std::string(refused->what()),
              "This practice database uses SQL dialect 1; these tools read only SQL dialect 3 "
              "databases.");
    EXPECT_FALSE(refused->IsConnectionLost());
    EXPECT_FALSE(db.Connected());
    EXPECT_EQ(connects, 0);
    EXPECT_EQ(disconnects, 0) << "no connection was announced, so none is taken back";
    EXPECT_EQ(practice.Attachments(), 0) << "the attach that read the dialect is undone";
    EXPECT_EQ(ErrorText([&] { transaction.StartTransaction(); }),
              "Cannot perform operation -- DB is not open");
  }
}
