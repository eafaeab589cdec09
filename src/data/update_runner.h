#pragma once
// Runs a query's update statements (modify, delete, refresh) with the values of a row.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "value.h"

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

  // Runs sql (with ":name" parameters) in the transaction; gives the statement, executed, so
  // that its rows can be fetched or its count of changed rows read.
  std::shared_ptr<Statement> Run(Database& database, Transaction& transaction,
                                 const std::string& sql, const ValueOf& valueOf,
                                 const Executing& executing);
};

}  // namespace mirolet::data
