// The transaction parameter block built from options, against the bytes that the parameter
// names it replaced were sent as.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/transaction_options.h"

using namespace mirolet::data;
using namespace std::string_literals;

// Builds a block from each set of options. autoStart must leave the bytes alone: the
// read_committed rec_version nowait rows expect the same four bytes with it and without it.
TEST(TransactionOptions, BuildTheBlockTheParameterNamesWereSentAs) {
  struct Case {
    // Serves only as the trace label of a failing row; the test never parses it.
    const char* names;  // what the block was asked for by before
    TransactionOptions options;
    std::string block;
  };
  const std::vector<Case> cases = {
      {"(none)", {}, ""s},
      {"(none), started by hand", {.autoStart = false}, ""s},
      {"read_committed rec_version nowait",
       {.isolation = Isolation::ReadCommitted,
        .recordVersion = RecordVersion::LastCommitted,
        .lockWait = LockWait::NoWait},
       "\x03\x0f\x11\x07"s},
      {"read_committed rec_version nowait, started by hand",
       {.isolation = Isolation::ReadCommitted,
        .recordVersion = RecordVersion::LastCommitted,
        .lockWait = LockWait::NoWait,
        .autoStart = false},
       "\x03\x0f\x11\x07"s},
      {"concurrency", {.isolation = Isolation::Snapshot}, "\x03\x02"s},
      {"consistency", {.isolation = Isolation::SnapshotTableStability}, "\x03\x01"s},
      {"read_committed no_rec_version wait",
       {.isolation = Isolation::ReadCommitted,
        .recordVersion = RecordVersion::LatestOnly,
        .lockWait = LockWait::Wait},
       "\x03\x0f\x12\x06"s},
      {"read", {.access = Access::ReadOnly}, "\x03\x08"s},
      {"write", {.access = Access::ReadWrite}, "\x03\x09"s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names);
    // Compares whole strings, so the order and number of the bytes count as much as their values.
    // An option left unset must add nothing: the rows that set only access, or only isolation,
    // expect two bytes each.
    EXPECT_EQ(TransactionParameterBlock(c.options), c.block);
  }
}
