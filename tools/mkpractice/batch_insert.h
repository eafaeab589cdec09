#pragma once
// Inserts many rows into one table with few round trips: rows are gathered and sent a block
// at a time through one prepared EXECUTE BLOCK; what is left at the end goes through one
// prepared single-row insert.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/detail/statement.h"
#include "data/value.h"

namespace mirolet::data {
class Database;
class Transaction;
}  // namespace mirolet::data

namespace mirolet::practice {

struct InsertColumn {
  std::string name;
  std::string type;  // the column's type, as the block declares its parameter
};

class BatchInsert {
 public:
  // fixed: columns that take the same expression in every row ("0", "NEXT VALUE FOR G").
  BatchInsert(data::Database& database, data::Transaction& transaction, std::string table,
              std::vector<InsertColumn> columns,
              std::vector<std::pair<std::string, std::string>> fixed = {});
  BatchInsert(const BatchInsert&) = delete;
  BatchInsert& operator=(const BatchInsert&) = delete;

  // One value per column, in the order given; sent when a block is full.
  void Add(std::vector<data::Value> row);
  // Sends every row still gathered.
  void Flush();

  std::int64_t Rows() const { return rows_; }
  int RowsPerBlock() const { return rowsPerBlock_; }

 private:
  std::string InsertText(const std::string& valuePrefix, int row) const;

  data::Database& database_;
  data::Transaction& transaction_;
  std::string table_;
  std::vector<InsertColumn> columns_;
  std::vector<std::pair<std::string, std::string>> fixed_;
  int rowsPerBlock_ = 1;
  std::unique_ptr<data::Statement> block_;
  std::unique_ptr<data::Statement> single_;
  std::vector<data::Value> pending_;
  std::int64_t rows_ = 0;
};

}  // namespace mirolet::practice
