#pragma once
// What staff did in the diary details windows, kept as they did it, and how it compares with
// what the server's log of the day says was committed.

#include <cstdint>
#include <string>
#include <vector>

#include "support/test_database.h"

namespace mirolet::soak {

struct JournalEntry {
  enum class Kind { Edit, Delete } kind = Kind::Edit;
  std::int64_t activityId = 0;
  std::string subject;    // the text typed (edits)
  bool reported = false;  // the window showed an error; otherwise it took the change as done
  std::string message;    // what it showed
};

struct JournalCounts {
  long edits = 0;
  long deletes = 0;
  long reported = 0;  // conflicts and rows gone, shown to the user
  long lost = 0;      // taken as done, not in the database
  long phantom = 0;   // reported as failed (or never made), yet committed
  std::vector<std::string> problems;
};

// The table and triggers that log every committed change of an appointment with the
// connection that made it.
void AddChangeLog(testing::TestDatabase& practice);

// Compares the journal with the change log; the other user's connection is told apart.
JournalCounts Compare(const std::vector<JournalEntry>& journal, testing::TestDatabase& practice,
                      std::int64_t otherUserConnection);

}  // namespace mirolet::soak
