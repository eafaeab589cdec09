#pragma once
// What a transaction asks of the server, named member by member:
// {.isolation = Isolation::ReadCommitted, .recordVersion = RecordVersion::LastCommitted,
//  .lockWait = LockWait::NoWait, .autoStart = false}.

#include <optional>
#include <string>

namespace mirolet::data {

enum class Isolation {
  Snapshot,                // sees the database as it was when the transaction started
  SnapshotTableStability,  // a snapshot that also locks the tables it reads
  ReadCommitted,           // sees what other transactions have committed since
};

// Read committed only: what a read does with a row whose newest version is not yet committed.
enum class RecordVersion {
  LastCommitted,  // reads the last committed version
  LatestOnly,     // waits for the other transaction (fails at once under LockWait::NoWait)
};

// What a statement does with a row another transaction has locked or changed.
enum class LockWait { Wait, NoWait };

enum class Access { ReadWrite, ReadOnly };

// A member left unset is not named in the parameter block, so the server's default applies
// (snapshot, wait, read-write); with none set no block is sent at all. Every member has a
// default of its own, so that GCC does not warn of the ones a designated initialiser leaves out.
struct TransactionOptions {
  std::optional<Isolation> isolation{};
  std::optional<RecordVersion> recordVersion{};
  std::optional<LockWait> lockWait{};
  std::optional<Access> access{};
  // Starts by itself when a query opens without an active transaction.
  bool autoStart = true;
};

// The transaction parameter block for the options: the version, then isolation, record
// version, lock wait and access, each when set; empty when none is.
std::string TransactionParameterBlock(const TransactionOptions& options);

}  // namespace mirolet::data
