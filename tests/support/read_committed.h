#pragma once
// The transactions the windows read and edit in, for tests that do the same.

#include "data/transaction_options.h"

namespace mirolet::testing {

// Read committed, record version, no wait.
inline const data::TransactionOptions kReadCommitted{
    .isolation = data::Isolation::ReadCommitted,
    .recordVersion = data::RecordVersion::LastCommitted,
    .lockWait = data::LockWait::NoWait};

// The same, started by StartTransaction, not by a query.
inline const data::TransactionOptions kReadCommittedByHand = [] {
  data::TransactionOptions options = kReadCommitted;
  options.autoStart = false;
  return options;
}();

}  // namespace mirolet::testing
