/*
 * Starts and ends a server transaction on one connection, with a non-zero handle_ marking it as
 * active. StartTransaction must succeed before Commit, Rollback or ExecuteImmediate, which
 * otherwise throw. Commit and Rollback close the tied queries first and report failures, while
 * Hear and EndSilently deal with a connection that is lost or going, or with destruction, and
 * swallow data errors. Calls to the client library go through the database's Run.
 */
#include "data/transaction.h"

#include "data/detail/client_api.h"
#include "data/detail/client_call.h"

#include "data/database.h"
#include "data/error.h"
#include "data/query.h"

namespace mirolet::data {

Transaction::Transaction(Database& database, TransactionOptions options)
    : options_(options),
      database_(database, database.TransactionTies(), *this,
                [this](OwnerNews news) { Hear(news); }) {}

Transaction::~Transaction() {
  EndSilently();
}

void Transaction::Hear(OwnerNews news) {
  switch (news) {
    case OwnerNews::ConnectionLost:
      if (InTransaction()) {
        // Only the client library's handle is released: the server has already let go.
        Database& database = *database_.Get();
        try {
          database.Run(
              [&] {
                ClientCallIgnoringFailure([&](ISC_STATUS* status) {
                  database.Library().Api().rollback_transaction(status, &handle_);
                });
              },
              CallOptions::Blocking());
        } catch (const Error&) {
          // Only a deadline fails it; the handle is gone either way.
        }
        // Cleared whether or not the call succeeded, so InTransaction turns false and a later
        // StartTransaction is not refused as already active.
        handle_ = 0;
      }
      break;
    case OwnerNews::Going:
      EndSilently();
      break;
  }
}

void Transaction::EndSilently() {
  // Comes before the early return, so the queries are told even when no transaction is active.
  queries_.Tell(OwnerNews::Going);
  Database* database = database_.Get();
  if (!InTransaction() || database == nullptr) return;
  try {
    database->Run(
        [&] {
          ClientLibrary& library = database->Library();
          try {
            ClientCall(library, [&](ISC_STATUS* status) {
              return library.Api().commit_transaction(status, &handle_);
            });
          } catch (const Error&) {
            ClientCallIgnoringFailure(
                [&](ISC_STATUS* status) { library.Api().rollback_transaction(status, &handle_); });
          }
        },
        CallOptions::Blocking());
  } catch (const Error&) {
    // Ended by a deadline: the connection is gone, and the transaction with it.
  }
  // Zeroed on success and failure alike: when the connection goes first, the destructor's later
  // call finds no active transaction and stops early.
  handle_ = 0;
}

std::string Transaction::BuildParameterBlock() const {
  return TransactionParameterBlock(options_);
}

void Transaction::StartTransaction() {
  Database* database = database_.Get();
  if (database == nullptr || !database->Connected())
    throw Error("Cannot perform operation -- DB is not open");
  if (InTransaction()) throw Error("Transaction is active");
  // Kept in a local because teb points into its buffer, which must stay alive until start_multiple
  // returns. An empty block goes as length 0 with a null pointer.
  const std::string tpb = BuildParameterBlock();
  // The client library's transaction existence block: one per database of the transaction.
  struct {
    isc_db_handle* database;
    int tpbLength;
    const char* tpb;
  } teb{database->Handle(), static_cast<int>(tpb.size()), tpb.empty() ? nullptr : tpb.data()};
  try {
    database->Run([&] {
      ClientCall(database->Library(), [&](ISC_STATUS* status) {
        return database->Library().Api().start_multiple(status, &handle_, 1, &teb);
      });
    });
  } catch (...) {
    // A failed start must not leave a non-zero handle behind, or InTransaction would report a
    // transaction that never began.
    handle_ = 0;
    throw;
  }
}

void Transaction::CheckActive() const {
  if (!InTransaction()) throw Error("Transaction is not active");
}

Database& Transaction::CloseQueries() {
  queries_.ForEach([](Query& q) { q.CloseForTransactionEnd(); });
  // An event of a closing query may have destroyed the connection (which ends this
  // transaction as it goes).
  Database* database = database_.Get();
  if (database == nullptr) throw Error("Cannot perform operation -- DB is not open");
  return *database;
}

void Transaction::Commit() {
  CheckActive();
  Database& database = CloseQueries();
  try {
    database.Run([&] {
      ClientCall(database.Library(), [&](ISC_STATUS* status) {
        return database.Library().Api().commit_transaction(status, &handle_);
      });
    });
  } catch (const Error& error) {
    // A connection lost during the commit leaves its outcome unknown, so the caller gets
    // CommitUnconfirmed instead of the plain error. With isc_net_write_err the failure was in
    // sending, and the error passes on unchanged.
    if (error.IsConnectionLost() && !error.HasCode(isc_net_write_err))
      throw CommitUnconfirmed(error);
    throw;
  }
  handle_ = 0;
}

void Transaction::Rollback() {
  CheckActive();
  Database& database = CloseQueries();
  // If this throws, the line that zeroes handle_ is skipped; the queries are closed by then all
  // the same.
  database.Run([&] {
    ClientCall(database.Library(), [&](ISC_STATUS* status) {
      return database.Library().Api().rollback_transaction(status, &handle_);
    });
  });
  handle_ = 0;
}

void Transaction::ExecuteImmediate(const std::string& sql) {
  CheckActive();
  Database* database = database_.Get();
  if (database == nullptr || !database->Connected())
    throw Error("Cannot perform operation -- DB is not open");
  database->Run([&] {
    ClientCall(database->Library(), [&](ISC_STATUS* status) {
      // The 0 is the statement length, which tells the client library to read sql up to its
      // terminating null. Tied queries stay open, unlike in Commit and Rollback.
      return database->Library().Api().dsql_execute_immediate(
          status, database->Handle(), &handle_, 0, sql.c_str(),
          static_cast<unsigned short>(database->SQLDialect()), nullptr);
    });
  });
}

}  // namespace mirolet::data
