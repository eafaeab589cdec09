#include "transaction.h"

#include <algorithm>
#include <map>

#include "database.h"
#include "error.h"
#include "query.h"

namespace mirolet::data {

Transaction::Transaction(Database& database, std::vector<std::string> params, bool autoStart)
    : database_(database), params_(std::move(params)), autoStart_(autoStart) {
  database_.transactions_.push_back(this);
}

Transaction::~Transaction() {
  try {
    for (Query* q : queries_) q->CloseSilently();
    if (InTransaction()) {
      ISC_STATUS_ARRAY status{};
      database_.Library().commit_transaction(status, &handle_);
      if (status[0] == 1 && status[1] != 0)
        database_.Library().rollback_transaction(status, &handle_);
    }
  } catch (...) {
  }
  auto& list = database_.transactions_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

std::string Transaction::BuildParameterBlock() const {
  if (params_.empty()) return {};
  static const std::map<std::string, char> items = {
      {"consistency", isc_tpb_consistency},
      {"concurrency", isc_tpb_concurrency},
      {"read_committed", isc_tpb_read_committed},
      {"rec_version", isc_tpb_rec_version},
      {"no_rec_version", isc_tpb_no_rec_version},
      {"wait", isc_tpb_wait},
      {"nowait", isc_tpb_nowait},
      {"read", isc_tpb_read},
      {"write", isc_tpb_write},
  };
  std::string tpb(1, static_cast<char>(isc_tpb_version3));
  for (const std::string& name : params_) {
    auto it = items.find(name);
    if (it == items.end()) throw Error("Invalid transaction parameter: " + name);
    tpb += it->second;
  }
  return tpb;
}

void Transaction::StartTransaction() {
  if (!database_.Connected()) throw Error("Cannot perform operation -- DB is not open");
  if (InTransaction()) throw Error("Transaction is active");
  const std::string tpb = BuildParameterBlock();
  // The client library's transaction existence block: one per database of the transaction.
  struct {
    isc_db_handle* database;
    int tpbLength;
    const char* tpb;
  } teb{database_.Handle(), static_cast<int>(tpb.size()), tpb.empty() ? nullptr : tpb.data()};
  ISC_STATUS_ARRAY status{};
  database_.Library().start_multiple(status, &handle_, 1, &teb);
  if (status[0] == 1 && status[1] != 0) {
    handle_ = 0;
    database_.Check(status);
  }
}

void Transaction::CheckActive() const {
  if (!InTransaction()) throw Error("Transaction is not active");
}

void Transaction::CloseQueries() {
  for (Query* q : std::vector<Query*>(queries_)) q->Close();
}

void Transaction::Commit() {
  CheckActive();
  CloseQueries();
  ISC_STATUS_ARRAY status{};
  database_.Library().commit_transaction(status, &handle_);
  database_.Check(status);
  handle_ = 0;
}

void Transaction::Rollback() {
  CheckActive();
  CloseQueries();
  ISC_STATUS_ARRAY status{};
  database_.Library().rollback_transaction(status, &handle_);
  database_.Check(status);
  handle_ = 0;
}

}  // namespace mirolet::data
