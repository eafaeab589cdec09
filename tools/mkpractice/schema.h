#pragma once
// The practice database's tables: the six that the programs read (and DIARYTWO, which they
// also write), with the columns their statements name, a few more that a practice keeps, and
// the indexes a real practice database has.

#include <string>
#include <vector>

#include "data/database.h"

namespace mirolet::practice {

// Gives DIARYTWO.ACTIVITYID to the rows this tool inserts; the programs never use it.
inline constexpr const char* kDiaryIdGenerator = "GEN_DIARYTWO_ID";

// Every DDL statement, one a string, in the order they run.
const std::vector<std::string>& PracticeSchemaStatements();

// On an attached, empty database: runs each statement in a transaction of its own and
// commits it, so that rows can be inserted right after.
void CreatePracticeSchema(data::Database& db);

// The indexes besides the primary keys. A bulk load switches them off and on again: the
// server then builds each one in a single sorted pass instead of row by row.
const std::vector<std::string>& PracticeIndexNames();
void SetPracticeIndexesActive(data::Database& db, bool active);

}  // namespace mirolet::practice
