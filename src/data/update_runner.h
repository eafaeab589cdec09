#pragma once
// Runs a query's update statements (modify, delete, refresh) with the values of a row. Each
// statement is prepared the first time it runs and kept prepared until Release, across
// transactions (each run names its own): the query releases them when it is unprepared.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/value.h"

namespace mirolet::data {

class Database;
class Statement;
class Transaction;

class UpdateRunner {
 public:
  // The value of a ":name" parameter for the row the statement is run for.
  using ValueOf = std::function<Value(const std::string& name)>;
  // Told of each statement before it runs, with its values.
  using Executing = std::function<void(const std::string& sql, const std::vector<Value>& values)>;

  UpdateRunner() = default;
  UpdateRunner(const UpdateRunner&) = delete;
  UpdateRunner& operator=(const UpdateRunner&) = delete;
  ~UpdateRunner();

  // Runs sql (with ":name" parameters) in the transaction; gives the statement, executed, so
  // that its rows can be fetched or its count of changed rows read.
  std::shared_ptr<Statement> Run(Database& database, Transaction& transaction,
                                 const std::string& sql, const ValueOf& valueOf,
                                 const Executing& executing);
  // Frees every statement kept prepared.
  void Release();

 private:
  struct Prepared {
    std::string sql;                 // as the query's update object gives it
    std::vector<std::string> names;  // the parameter of each "?"
    std::shared_ptr<Statement> statement;
  };
  std::vector<Prepared> prepared_;
};

}  // namespace mirolet::data
