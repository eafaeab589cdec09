#pragma once
// A fresh database of the test's own on the local server, dropped when the test ends.
// The server must be running (scripts/firebird start): without it the test fails.

#include <memory>
#include <string>
#include <vector>

#include "data/database.h"

namespace mirolet::testing {

struct ServerLogin {
  std::string user = "DEMO";
  std::string password = "demo";
};

// The folder the server writes test databases into (MIROLET_TEST_DB_DIR, default
// /var/lib/mirolet/test).
std::string TestDatabaseDir();

// A database file name in that folder that no other test, process or run uses.
std::string UniqueTestDatabasePath(const std::string& prefix);

// Attaches `db` to `target` with the DEMO login.
void AttachWithTestLogin(data::Database& db, const std::string& target);
// A new connection to `target` with the DEMO login, already attached.
std::unique_ptr<data::Database> ConnectWithTestLogin(const std::string& target);

class TestDatabase;

// A table BULK (ID integer key, NOTE varchar(60)) of `rows` rows 0 to rows - 1: enough rows,
// for a few thousand, that a read through a slowed link takes seconds.
void AddBulkTable(TestDatabase& database, int rows);

class TestDatabase {
 public:
  // Creates <dir>/<prefix>-<unique>.fdb, its text columns in characterSet unless they name
  // another, and leaves it attached to Admin().
  explicit TestDatabase(const std::string& prefix = "test",
                        const std::string& characterSet = "NONE");
  ~TestDatabase();
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  // "localhost:/path" as a login composes it.
  const std::string& Target() const { return target_; }
  const std::string& Path() const { return path_; }
  // The connection that created the database: for setting up rows.
  data::Database& Admin() { return *admin_; }
  // Runs statements (separated by ";" at line ends are not split: one statement a call) in a
  // transaction of their own, committed.
  void Execute(const std::string& sql);
  // Opens a second connection with the DEMO login, already attached.
  std::unique_ptr<data::Database> Connect() const;

 private:
  std::string path_;
  std::string target_;
  std::unique_ptr<data::Database> admin_;
};

// A database of SQL dialect 1, as an old practice may have: made, looked at and dropped by
// isql-fb, which can still make one (the data layer makes dialect 3 databases only and refuses
// to connect to this one). Text columns are NONE; `statements` (each without its ";") make its
// tables.
class Dialect1Database {
 public:
  explicit Dialect1Database(const std::string& prefix,
                            const std::vector<std::string>& statements = {});
  ~Dialect1Database();
  Dialect1Database(const Dialect1Database&) = delete;
  Dialect1Database& operator=(const Dialect1Database&) = delete;

  const std::string& Target() const { return target_; }
  const std::string& Path() const { return path_; }
  // The users' attachments to it now, isql-fb's own left out, as its monitoring table counts
  // them.
  int Attachments() const;

 private:
  std::string path_;
  std::string target_;
};

}  // namespace mirolet::testing
