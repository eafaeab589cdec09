#pragma once
// One prepared statement on the server, with its input and output descriptors. Frees its
// handle and buffers when it goes. Private to the data layer (and to the tests and tools that
// drive the client API directly): it shows the API's descriptors.

#include "data/detail/client_api.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/value.h"

namespace mirolet::data {

class Database;
class Transaction;
class ClientLibrary;

class Statement {
 public:
  // Prepares sql (positional "?" parameters); the transaction is only the one the server reads
  // the tables' definitions in. A prepared statement outlives transactions: each run names its
  // own.
  Statement(Database& database, Transaction& transaction, const std::string& sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  std::size_t InputCount() const;
  std::size_t OutputCount() const;
  XSQLVAR& Output(std::size_t i) { return output_->sqlvar[i]; }
  const XSQLVAR& Output(std::size_t i) const { return output_->sqlvar[i]; }
  std::string OutputName(std::size_t i) const;
  bool IsSelect() const { return statementType_ == isc_info_sql_stmt_select; }

  // Binds one value per "?" and runs the statement in the transaction; a select opens its
  // cursor (closing one left open by an earlier run).
  void Execute(Transaction& transaction, const std::vector<Value>& inputs);
  // The next row into the output buffers; false at the end (the cursor is then closed).
  bool Fetch();
  // Rows the last Execute of an insert, update or delete statement wrote, as the server
  // counts them; -1 when the server does not say.
  std::int64_t RowsChanged();

 private:
  // On the connection's thread.
  void Describe();
  void Free();
  void Bind(const std::vector<Value>& inputs);

  ClientLibrary& library_;
  Database& database_;
  isc_stmt_handle handle_ = 0;
  int statementType_ = 0;
  bool cursorOpen_ = false;
  std::unique_ptr<char[]> inputArea_;
  std::unique_ptr<char[]> outputArea_;
  XSQLDA* input_ = nullptr;
  XSQLDA* output_ = nullptr;
  std::vector<char> inputData_;
  std::vector<char> outputData_;
  std::vector<short> outputNulls_;
  std::vector<short> inputNulls_;
};

}  // namespace mirolet::data
