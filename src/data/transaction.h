#pragma once
// A transaction on one connection, with the queries that run in it.

#include <string>

#include "data/client_library.h"
#include "data/dependents.h"
#include "data/transaction_options.h"

namespace mirolet::data {

class Database;
class Query;

class Transaction {
 public:
  // No options: the server's default (snapshot, wait, read-write), started by itself when a
  // query opens without an active transaction.
  explicit Transaction(Database& database, TransactionOptions options = {});
  // Closes its queries without their events and commits an active transaction (its default
  // end); errors are swallowed. The queries are untied from it: from then on they fail with
  // "Transaction is not active".
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  bool InTransaction() const { return handle_ != 0; }
  bool AutoStart() const { return options_.autoStart; }
  // Needs the connection open (and still there): "Cannot perform operation -- DB is not open".
  void StartTransaction();
  // Closes every query attached to the transaction first (their AfterClose runs), then commits.
  void Commit();
  void Rollback();
  // Runs a statement without parameters or result in the transaction (a savepoint's).
  void ExecuteImmediate(const std::string& sql);

  // The parameter block sent at start (empty for the server's default).
  std::string BuildParameterBlock() const;

  // The connection, or null once it has gone.
  Database* Connection() const { return database_.Get(); }
  ApiHandle* Handle() { return &handle_; }

  // Where the queries that run in this transaction tie themselves to it.
  Dependents<Transaction, Query>& QueryTies() { return queries_; }

 private:
  void CheckActive() const;
  // Closes every query in the transaction (their AfterClose runs); gives the connection.
  Database& CloseQueries();
  void Hear(OwnerNews news);
  // Ends an active transaction by commit (by rollback when the commit fails), its queries
  // closed first without their events; errors are swallowed.
  void EndSilently();

  TransactionOptions options_;
  ApiHandle handle_ = 0;
  Dependents<Transaction, Query> queries_;
  Tie<Database, Transaction> database_;
};

}  // namespace mirolet::data
