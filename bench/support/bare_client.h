#pragma once
// The least a program can do with the client library: attach, start a transaction, prepare,
// execute and fetch every row into one buffer, touching nothing. The reference that our data
// layer is measured against.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/client_library.h"
#include "data/detail/client_api.h"

namespace mirolet::bench {

class BareClient {
 public:
  BareClient(const std::string& target, const std::string& user, const std::string& password);
  ~BareClient();
  BareClient(const BareClient&) = delete;
  BareClient& operator=(const BareClient&) = delete;

  // tpb: the transaction parameter block (empty: the server's default, as isql-fb's).
  void Start(const std::string& tpb = {});
  void Commit();
  // Prepares sql (no parameters), executes it and fetches every row; returns the rows.
  std::size_t FetchAll(const std::string& sql);
  // The first column of the first row as a whole number (a count).
  std::int64_t FetchInteger(const std::string& sql);
  // Prepares and runs a statement that gives no rows, in one call.
  void ExecuteImmediate(const std::string& sql);

 private:
  void Check(const ISC_STATUS* status) const;
  // Prepares and executes sql, then calls onRow after each fetched row; returns the rows.
  template <class OnRow>
  std::size_t Fetch(const std::string& sql, OnRow onRow);

  std::shared_ptr<data::ClientLibrary> library_;
  isc_db_handle database_ = 0;
  isc_tr_handle transaction_ = 0;
};

// The parameter block of a read-committed, record-version, no-wait transaction (the one the
// diary statistics tool uses).
std::string ReadCommittedTpb();

}  // namespace mirolet::bench
