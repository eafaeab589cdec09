#include "data/transaction.h"

#include "data/detail/client_api.h"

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
        ISC_STATUS_ARRAY ignored{};
        database_.Get()->Library().Api().rollback_transaction(ignored, &handle_);
        handle_ = 0;
      }
      break;
    case OwnerNews::Going:
      EndSilently();
      break;
  }
}

void Transaction::EndSilently() {
  queries_.Tell(OwnerNews::Going);
  Database* database = database_.Get();
  if (!InTransaction() || database == nullptr) return;
  ISC_STATUS_ARRAY status{};
  const auto watched = database->WatchCall();
  database->Library().Api().commit_transaction(status, &handle_);
  if (status[0] == 1 && status[1] != 0)
    database->Library().Api().rollback_transaction(status, &handle_);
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
  const std::string tpb = BuildParameterBlock();
  // The client library's transaction existence block: one per database of the transaction.
  struct {
    isc_db_handle* database;
    int tpbLength;
    const char* tpb;
  } teb{database->Handle(), static_cast<int>(tpb.size()), tpb.empty() ? nullptr : tpb.data()};
  ISC_STATUS_ARRAY status{};
  const auto watched = database->WatchCall();
  database->Library().Api().start_multiple(status, &handle_, 1, &teb);
  if (status[0] == 1 && status[1] != 0) {
    handle_ = 0;
    database->Check(status);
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
  ISC_STATUS_ARRAY status{};
  {
    const auto watched = database.WatchCall();
    database.Library().Api().commit_transaction(status, &handle_);
  }
  try {
    database.Check(status);
  } catch (const Error& error) {
    if (error.IsConnectionLost() && !error.HasCode(isc_net_write_err))
      throw CommitUnconfirmed(error);
    throw;
  }
  handle_ = 0;
}

void Transaction::Rollback() {
  CheckActive();
  Database& database = CloseQueries();
  ISC_STATUS_ARRAY status{};
  const auto watched = database.WatchCall();
  database.Library().Api().rollback_transaction(status, &handle_);
  database.Check(status);
  handle_ = 0;
}

void Transaction::ExecuteImmediate(const std::string& sql) {
  CheckActive();
  Database* database = database_.Get();
  if (database == nullptr || !database->Connected())
    throw Error("Cannot perform operation -- DB is not open");
  ISC_STATUS_ARRAY status{};
  const auto watched = database->WatchCall();
  database->Library().Api().dsql_execute_immediate(
      status, database->Handle(), &handle_, 0, sql.c_str(),
      static_cast<unsigned short>(database->SQLDialect()), nullptr);
  database->Check(status);
}

}  // namespace mirolet::data
