#include "server_watch.h"

#include <unistd.h>
#include <fstream>

#include "data/query.h"
#include "data/transaction.h"
#include "support/test_database.h"

namespace mirolet::soak {

namespace {

long CountOf(data::Database& db, data::Transaction& t, const std::string& sql,
             std::int64_t ignored) {
  data::Query q(db, t, "Watch");
  q.SetSQL(sql);
  q.ParamByName("ignored").SetInteger(ignored);
  q.Open();
  const long n = static_cast<long>(q.Fields(0).AsLargeInt());
  q.Close();
  return n;
}

}  // namespace

long ResidentKb() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

std::int64_t ConnectionId(data::Database& db) {
  data::Transaction t(db);
  data::Query q(db, t, "Me");
  q.SetSQL("select current_connection from RDB$DATABASE");
  q.Open();
  const std::int64_t id = q.Fields(0).AsLargeInt();
  q.Close();
  t.Commit();
  return id;
}

ServerWatch::ServerWatch(const std::string& target, std::int64_t ignored)
    : db_(testing::ConnectWithTestLogin(target)), ignored_(ignored) {}

ServerUse ServerWatch::Now() {
  // A transaction of its own for each look: the monitoring tables are a snapshot per
  // transaction.
  data::Transaction t(*db_);
  // Ours: user attachments other than the watcher's and the one left out; the server's own
  // (garbage collector, cache writer) keep transactions of their own.
  const std::string ours =
      " in (select MON$ATTACHMENT_ID from MON$ATTACHMENTS where MON$SYSTEM_FLAG = 0 and "
      "MON$ATTACHMENT_ID not in (current_connection, :ignored))";
  ServerUse use;
  use.attachments = CountOf(
      *db_, t, "select count(*) from MON$ATTACHMENTS where MON$ATTACHMENT_ID" + ours, ignored_);
  use.statements = CountOf(
      *db_, t, "select count(*) from MON$STATEMENTS where MON$ATTACHMENT_ID" + ours, ignored_);
  use.transactions = CountOf(
      *db_, t, "select count(*) from MON$TRANSACTIONS where MON$ATTACHMENT_ID" + ours, ignored_);
  t.Commit();
  return use;
}

}  // namespace mirolet::soak
