#include "support/test_database.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "data/error.h"
#include "data/query.h"
#include "data/transaction.h"

namespace mirolet::testing {

std::string TestDatabaseDir() {
  const char* dir = std::getenv("MIROLET_TEST_DB_DIR");
  return dir != nullptr && *dir ? dir : "/var/lib/mirolet/test";
}

std::string UniqueTestDatabasePath(const std::string& prefix) {
  static std::atomic<int> counter{0};
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  return TestDatabaseDir() + "/" + prefix + "-" + std::to_string(getpid()) + "-" +
         std::to_string(now % 1000000007) + "-" + std::to_string(counter++) + ".fdb";
}

void AttachWithTestLogin(data::Database& db, const std::string& target) {
  const ServerLogin login;
  db.SetDatabaseName(target);
  db.SetParam("user_name", login.user);
  db.SetParam("password", login.password);
  db.Open();
}

std::unique_ptr<data::Database> ConnectWithTestLogin(const std::string& target) {
  auto db = std::make_unique<data::Database>();
  AttachWithTestLogin(*db, target);
  return db;
}

TestDatabase::TestDatabase(const std::string& prefix, const std::string& characterSet) {
  path_ = UniqueTestDatabasePath(prefix);
  target_ = "localhost:" + path_;
  admin_ = std::make_unique<data::Database>();
  ServerLogin login;
  admin_->CreateDatabase(target_, login.user, login.password, 8192, characterSet);
}

TestDatabase::~TestDatabase() {
  try {
    if (!admin_->Connected()) AttachWithTestLogin(*admin_, target_);
    admin_->DropDatabase();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "test database %s left behind: %s\n", path_.c_str(), e.what());
    // A test that stopped the server leaves its file behind; the folder is for tests only.
  }
}

void TestDatabase::Execute(const std::string& sql) {
  data::Transaction transaction(*admin_);
  data::Query query(*admin_, transaction, "Setup");
  transaction.StartTransaction();
  query.SetSQL(sql);
  query.ExecSQL();
  transaction.Commit();
}

std::unique_ptr<data::Database> TestDatabase::Connect() const {
  return ConnectWithTestLogin(target_);
}

void AddBulkTable(TestDatabase& database, int rows) {
  database.Execute("create table BULK (ID integer not null primary key, NOTE varchar(60))");
  // The block's variables are written ": i": a query would take ":i" for a parameter.
  database.Execute("execute block as declare i integer = 0; begin while (i < " +
                   std::to_string(rows) +
                   ") do begin insert into BULK values (: i, rpad('row ' || : i, 60, '.')); "
                   "i = i + 1; end end");
}

}  // namespace mirolet::testing
