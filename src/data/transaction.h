#pragma once
// A transaction on one connection, with the queries that run in it.

#include <ibase.h>

#include <string>
#include <vector>

namespace mirolet::data {

class Database;
class Query;

class Transaction {
 public:
  // params: the names of the transaction's parameters ("read_committed", "rec_version",
  // "nowait", ...); none means the server's default (snapshot, wait, read-write).
  // autoStart: start by itself when a query opens without an active transaction.
  Transaction(Database& database, std::vector<std::string> params = {}, bool autoStart = true);
  // Commits an active transaction (its default end); errors are swallowed.
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  bool InTransaction() const { return handle_ != 0; }
  bool AutoStart() const { return autoStart_; }
  void StartTransaction();
  // Closes every query attached to the transaction first (their AfterClose runs), then commits.
  void Commit();
  void Rollback();

  // The parameter block sent at start (empty for the server's default).
  std::string BuildParameterBlock() const;

  Database& DefaultDatabase() const { return database_; }
  isc_tr_handle* Handle() { return &handle_; }

 private:
  friend class Query;
  void CheckActive() const;
  void CloseQueries();

  Database& database_;
  std::vector<std::string> params_;
  bool autoStart_;
  isc_tr_handle handle_ = 0;
  std::vector<Query*> queries_;
};

}  // namespace mirolet::data
