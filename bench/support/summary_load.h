#pragma once
// A summary's load through its program's own window (open, every row fetched, calculated
// fields, the grid filled) against a bare fetch loop over the client library running the same
// statement, and against isql-fb running it with its output discarded. Prints two rows.

#include <string>

#include "data/query.h"
#include "options.h"

namespace mirolet::bench {

struct SummaryUnderTest {
  std::string name;    // "Payments summary"
  data::Query& query;  // the window's query, its database attached
  std::string sql;     // the statement the query runs
  std::string tpb;     // the transaction the window starts for it
};

void MeasureSummaryLoad(const Options& options, const SummaryUnderTest& summary);

}  // namespace mirolet::bench
