/*
 * Runs a select in a transaction of its own and gathers the result into plain vectors before
 * closing the query; the single-value readers build on that and throw when the result has another
 * shape.
 */
#include "practice_rows.h"

#include <stdexcept>

#include "data/query.h"
#include "data/transaction.h"
#include "support/read_committed.h"

namespace mirolet::testing {

std::vector<Row> SelectRows(data::Database& db, const std::string& sql) {
  data::Transaction transaction(db, kReadCommitted);
  data::Query query(db, transaction, "Check");
  query.SetSQL(sql);
  query.Open();
  std::vector<Row> rows;
  for (std::size_t r = 0; r < query.RecordCount(); ++r) {
    Row row;
    for (std::size_t f = 0; f < query.FieldCount(); ++f) row.push_back(query.Fields(f).ValueAt(r));
    rows.push_back(std::move(row));
  }
  query.Close();
  transaction.Commit();
  return rows;
}

data::Value SelectValue(data::Database& db, const std::string& sql) {
  const std::vector<Row> rows = SelectRows(db, sql);
  // A null value passes; only the number of rows and columns is checked here.
  if (rows.size() != 1 || rows[0].empty()) throw std::runtime_error("not one value: " + sql);
  return rows[0][0];
}

std::int64_t SelectCount(data::Database& db, const std::string& sql) {
  const data::Value v = SelectValue(db, sql);
  // A null throws too, so it cannot pass for a count of 0.
  if (const auto* n = std::get_if<std::int64_t>(&v)) return *n;
  throw std::runtime_error("not a whole number: " + sql);
}

}  // namespace mirolet::testing
