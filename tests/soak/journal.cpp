/*
 * Triggers copy every update and delete of DIARYTWO into SOAKLOG along with the connection that
 * made it, and the comparison later pairs those rows one for one with the journal. The triggers
 * have to be in place before the first change that is to be judged, since the log is the sole
 * evidence Compare reads. Edits are paired by subject text and deletes by ACTIVITYID, so
 * journalled subjects must be unique within a run.
 */
#include "journal.h"

#include <map>
#include <set>

#include "data/query.h"
#include "data/transaction.h"

namespace mirolet::soak {

void AddChangeLog(testing::TestDatabase& practice) {
  practice.Execute(
      "create table SOAKLOG (ACTIVITYID bigint, OP char(1), SUBJECT varchar(257), CONN bigint)");
  // In the changing transaction itself: a change rolled back leaves no line.
  practice.Execute(
      "create trigger SOAKLOG_U for DIARYTWO after update as begin "
      "insert into SOAKLOG values (old.ACTIVITYID, 'U', new.SUBJECT, current_connection); end");
  practice.Execute(
      "create trigger SOAKLOG_D for DIARYTWO after delete as begin "
      "insert into SOAKLOG values (old.ACTIVITYID, 'D', null, current_connection); end");
}

JournalCounts Compare(const std::vector<JournalEntry>& journal, testing::TestDatabase& practice,
                      std::int64_t otherUserConnection) {
  // What the windows' connections committed: subjects written, appointments deleted.
  std::multiset<std::string> written;
  std::multiset<std::int64_t> deleted;
  {
    auto db = practice.Connect();
    data::Transaction t(*db);
    data::Query q(*db, t, "Log");
    q.SetSQL("select ACTIVITYID, OP, SUBJECT, CONN from SOAKLOG");
    q.Open();
    for (std::size_t row = 0; row < q.RecordCount(); ++row) {
      q.MoveTo(static_cast<long>(row));
      // Told apart by exclusion: a row from any other connection, whatever its number, counts as a
      // window's.
      if (q.FieldByName("CONN").AsLargeInt() == otherUserConnection) continue;
      if (q.FieldByName("OP").AsString() == "U")
        written.insert(q.FieldByName("SUBJECT").AsString());
      else
        deleted.insert(q.FieldByName("ACTIVITYID").AsLargeInt());
    }
    q.Close();
    t.Commit();
  }

  JournalCounts counts;
  for (const JournalEntry& e : journal) {
    const bool edit = e.kind == JournalEntry::Kind::Edit;
    ++(edit ? counts.edits : counts.deletes);
    if (e.reported) ++counts.reported;
    const std::string what =
        (edit ? "edit '" + e.subject + "' of " : "delete of ") + std::to_string(e.activityId);
    bool committed = false;
    if (edit) {
      // Erasing through the iterator uses up one occurrence. Erasing by value would drop all equal
      // rows, and a second entry with the same key would then look lost.
      if (auto at = written.find(e.subject); at != written.end()) {
        committed = true;
        written.erase(at);
      }
    } else if (auto at = deleted.find(e.activityId); at != deleted.end()) {
      committed = true;
      deleted.erase(at);
    }
    // Two of the four outcomes are right: committed without a report, and reported without a
    // commit. An unreported 'staff 12' with no row left in written adds one to lost.
    if (!e.reported && !committed) {
      ++counts.lost;
      counts.problems.push_back("lost: " + what);
    } else if (e.reported && committed) {
      ++counts.phantom;
      counts.problems.push_back("committed though reported (" + e.message + "): " + what);
    }
  }
  // Whatever is left was committed by a window without the journal knowing.
  for (const std::string& subject : written) {
    ++counts.phantom;
    counts.problems.push_back("committed, never typed: '" + subject + "'");
  }
  for (std::int64_t id : deleted) {
    ++counts.phantom;
    counts.problems.push_back("deleted, never asked: " + std::to_string(id));
  }
  return counts;
}

}  // namespace mirolet::soak
