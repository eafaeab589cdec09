/*
 * Plays a second user on a background thread with a connection of its own. The constructor starts
 * the thread and waits until the connection's number is known or the thread has given up. Each
 * round then lists one account's appointments in one transaction and inserts, deletes or updates a
 * single row in another, which is committed, or rolled back on a lock conflict. Stop() ends the
 * loop, joins the thread and only then returns the counts.
 */
#include "other_user.h"

#include <chrono>
#include <random>
#include <vector>

#include "data/error.h"
#include "data/query.h"
#include "data/transaction.h"
#include "support/read_committed.h"
#include "support/test_database.h"

namespace mirolet::soak {

namespace {

// As another program of the practice writes: read committed, no waiting on locks.
using testing::kReadCommitted;
using testing::kReadCommittedByHand;

// The transaction ends before the caller writes, so another connection can delete a listed row in
// between.
std::vector<std::int64_t> AppointmentsOf(data::Database& db, std::int32_t account) {
  data::Transaction t(db, kReadCommitted);
  data::Query q(db, t, "Ids");
  q.SetSQL("select ACTIVITYID from DIARYTWO where ACCOUNT = :acc");
  q.ParamByName("acc").SetInteger(account);
  q.Open();
  std::vector<std::int64_t> ids;
  for (std::size_t row = 0; row < q.RecordCount(); ++row)
    ids.push_back(std::get<std::int64_t>(q.Fields(0).ValueAt(row)));
  q.Close();
  t.Commit();
  return ids;
}

}  // namespace

OtherUser::OtherUser(std::string target) : target_(std::move(target)) {
  thread_ = std::thread([this] { Run(); });
  while (connection_ == 0 && failure_.empty() && !stop_) std::this_thread::yield();
}

OtherUser::~OtherUser() {
  Stop();
}

OtherUserCounts OtherUser::Stop() {
  stop_ = true;
  // The destructor calls Stop() again after an explicit call; joinable() then skips the second
  // join.
  if (thread_.joinable()) thread_.join();
  return counts_;
}

void OtherUser::Run() {
  try {
    auto db = testing::ConnectWithTestLogin(target_);
    {
      data::Transaction t(*db, kReadCommitted);
      data::Query q(*db, t, "Me");
      q.SetSQL("select current_connection from RDB$DATABASE");
      q.Open();
      connection_ = q.Fields(0).AsLargeInt();
      q.Close();
      t.Commit();
    }
    std::mt19937 random(7);
    long written = 0;
    std::int64_t nextId = 90'000'000;
    while (!stop_) {
      std::this_thread::sleep_for(std::chrono::milliseconds(40 + random() % 120));
      // With a focus set, three rounds in four go to it; the others, and every round while it is
      // 0, take an account from 1 to 200.
      const std::int32_t account = focus_ != 0 && random() % 4 != 0
                                       ? focus_.load()
                                       : static_cast<std::int32_t>(1 + random() % 200);
      const std::vector<std::int64_t> ids = AppointmentsOf(*db, account);
      const unsigned what = random() % 10;
      data::Transaction t(*db, kReadCommittedByHand);
      t.StartTransaction();
      data::Query q(*db, t, "Other");
      try {
        // Fewer than four appointments forces an insert, so the modulo by ids.size() below never
        // meets an empty list. Otherwise 0 inserts, 1 and 2 delete, 3 to 9 update.
        if (ids.size() < 4 || what == 0) {
          q.SetSQL(
              "insert into DIARYTWO (ACTIVITYID, ACCOUNT, STARTDATE, STARTTIME, ENDTIME, SUBJECT) "
              "values (:id, :acc, current_date - 3, '09:00', '09:20', 'Added by reception')");
          q.ParamByName("id").SetInteger(nextId++);
          q.ParamByName("acc").SetInteger(account);
          q.ExecSQL();
          ++counts_.inserts;
        } else if (what <= 2) {
          q.SetSQL("delete from DIARYTWO where ACTIVITYID = :id");
          q.ParamByName("id").SetInteger(ids[random() % ids.size()]);
          q.ExecSQL();
          ++counts_.deletes;
        } else {
          q.SetSQL("update DIARYTWO set SUBJECT = :s where ACTIVITYID = :id");
          q.ParamByName("s").SetString("reception " + std::to_string(++written));
          q.ParamByName("id").SetInteger(ids[random() % ids.size()]);
          q.ExecSQL();
          ++counts_.changes;
        }
        t.Commit();
      } catch (const data::Error& e) {
        // Any other error leaves the loop for the outer catch and ends the thread.
        if (!e.IsLockConflict()) throw;
        ++counts_.conflicts;
        t.Rollback();
      }
    }
    db->SetConnected(false);
  } catch (const std::exception& e) {
    failure_ = e.what();
  }
  // Set on failure too, which also releases a constructor still waiting.
  stop_ = true;
}

}  // namespace mirolet::soak
