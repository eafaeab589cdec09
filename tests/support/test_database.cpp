/*
 * Makes throwaway databases on the local server and removes them again, by two routes.
 * TestDatabase works through the data layer and keeps the creating connection open, both for setup
 * statements and for the final drop. Dialect1Database holds no connection: each step writes a
 * script that RunIsql hands to a new isql-fb process, so every script after the first begins with
 * ConnectStatement. Both take their file name from UniqueTestDatabasePath and reach it as
 * "localhost:<path>". Their destructors report a failed drop on stderr and let no std::exception
 * out.
 */
#include "support/test_database.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "data/error.h"
#include "data/query.h"
#include "data/transaction.h"

namespace mirolet::testing {

std::string TestDatabaseDir() {
  const char* dir = std::getenv("MIROLET_TEST_DB_DIR");
  // A variable that is set but empty counts as unset.
  return dir != nullptr && *dir ? dir : "/var/lib/mirolet/test";
}

std::string UniqueTestDatabasePath(const std::string& prefix) {
  static std::atomic<int> counter{0};
  // Three parts keep names apart: the process id between processes running together, the counter
  // between calls in one process, and the clock between runs that happen to get the same id. The
  // remainder keeps the clock part below 1000000007, so a name looks like
  // "test-4711-123456789-0.fdb".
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
    // A test may have closed the admin connection, and the drop goes through it, so it is attached
    // again first.
    if (!admin_->Connected()) AttachWithTestLogin(*admin_, target_);
    admin_->DropDatabase();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "test database %s left behind: %s\n", path_.c_str(), e.what());
    // A test that stopped the server leaves its file behind; the folder is for tests only.
  }
}

void TestDatabase::Execute(const std::string& sql) {
  // The query is declared after the transaction it uses and so is destroyed before it. An
  // exception from the statement skips Commit and reaches the caller.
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
  // Execute commits the table before the block that fills it is prepared. With rows = 3 the loop
  // inserts IDs 0, 1 and 2, the first note being "row 0" padded with dots to 60 characters; with 0
  // or less it inserts none.
  database.Execute("create table BULK (ID integer not null primary key, NOTE varchar(60))");
  // The block's variables are written ": i": a query would take ":i" for a parameter.
  database.Execute("execute block as declare i integer = 0; begin while (i < " +
                   std::to_string(rows) +
                   ") do begin insert into BULK values (: i, rpad('row ' || : i, 60, '.')); "
                   "i = i + 1; end end");
}

namespace {

// Runs the script through isql-fb and gives what it printed; throws std::runtime_error, with
// that text, when isql-fb reports a failure (-b: it stops at the first failed statement).
std::string RunIsql(const std::string& script) {
  // mkstemp writes the chosen name over the X's, so this has to be a writable array.
  char name[] = "/tmp/mirolet-isql-XXXXXX";
  const int fd = ::mkstemp(name);
  if (fd < 0) throw std::runtime_error("isql-fb: no script file");
  const bool written =
      ::write(fd, script.data(), script.size()) == static_cast<ssize_t>(script.size());
  ::close(fd);
  std::string output;
  // Stays -1 when the script was not fully written or popen failed; WIFEXITED is false for -1, so
  // both cases end in the throw below.
  int status = -1;
  if (written) {
    const std::string command = std::string("/usr/bin/isql-fb -q -b -i '") + name + "' 2>&1";
    if (FILE* isql = ::popen(command.c_str(), "r")) {
      char buffer[512];
      std::size_t n;
      while ((n = std::fread(buffer, 1, sizeof buffer, isql)) > 0) output.append(buffer, n);
      // The output has been read to its end by now, so isql-fb cannot be stuck on a full pipe
      // while pclose waits for it.
      status = ::pclose(isql);
    }
  }
  ::unlink(name);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    throw std::runtime_error("isql-fb failed: " + output);
  return output;
}

std::string ConnectStatement(const std::string& target) {
  const ServerLogin login;
  return "CONNECT '" + target + "' USER '" + login.user + "' PASSWORD '" + login.password + "';\n";
}

}  // namespace

Dialect1Database::Dialect1Database(const std::string& prefix,
                                   const std::vector<std::string>& statements)
    : path_(UniqueTestDatabasePath(prefix)), target_("localhost:" + path_) {
  const ServerLogin login;
  // The dialect has to be set before CREATE DATABASE, since the new database takes it from the
  // session.
  std::string script = "SET SQL DIALECT 1;\nCREATE DATABASE '" + target_ + "' USER '" + login.user +
                       "' PASSWORD '" + login.password +
                       "' PAGE_SIZE 8192 DEFAULT CHARACTER SET NONE;\n";
  for (const std::string& statement : statements) script += statement + ";\n";
  try {
    RunIsql(script + "COMMIT;\n");
  } catch (const std::exception&) {
    // A statement that failed leaves a database made, which no destructor will drop.
    try {
      RunIsql(ConnectStatement(target_) + "DROP DATABASE;\n");
    } catch (const std::exception&) {
    }
    // The inner handler has ended, so this rethrows the first failure, with the text of the
    // statement that caused it, and not that of the drop.
    throw;
  }
}

Dialect1Database::~Dialect1Database() {
  try {
    // The server refuses to drop a database that others are attached to, so a test closes its own
    // connections before this object goes.
    RunIsql(ConnectStatement(target_) + "DROP DATABASE;\n");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "test database %s left behind: %s\n", path_.c_str(), e.what());
  }
}

int Dialect1Database::Attachments() const {
  // The system flag leaves out the server's own background attachments.
  const std::string output =
      RunIsql(ConnectStatement(target_) +
              "SET HEADING OFF;\nSELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID "
              "<> CURRENT_CONNECTION AND MON$SYSTEM_FLAG = 0;\n");
  // The first run of digits in the output is taken as the count, so nothing holding a digit may be
  // printed ahead of it; leading blanks and line ends do no harm.
  const std::size_t digit = output.find_first_of("0123456789");
  if (digit == std::string::npos) throw std::runtime_error("isql-fb gave no count: " + output);
  return std::stoi(output.substr(digit));
}

}  // namespace mirolet::testing
