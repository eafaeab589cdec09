#pragma once
// Queries on a fresh database of the test's own, shown in a grid: a read-only summary with
// calculated fields and a footer, and an editable diary with update statements.

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/database.h"
#include "data/query.h"
#include "data/transaction.h"
#include "grid/data_grid.h"
#include "support/test_database.h"

namespace grid_test {

// Runs the event loop until the condition holds (false after a generous safety limit).
bool ProcessUntil(const std::function<bool()>& condition);
// Lets queued work (errors reported after a mouse or key action) run.
void Settle();

// A health-company-like summary: five data fields and two calculated ones.
struct Summary {
  mirolet::testing::TestDatabase practice{"grid"};
  std::unique_ptr<mirolet::data::Database> db;
  std::unique_ptr<mirolet::data::Transaction> transaction;
  std::unique_ptr<mirolet::data::Query> query;
  mirolet::grid::DataGrid grid;

  // rows: "(name, numtreat, totaltreat, paycount, totalpay)" value lists in SQL.
  explicit Summary(const std::vector<std::string>& rows);
  ~Summary();
  static std::vector<std::string> StandardRows();
  int Column(const char* name) const;
  QString Cell(int shownRow, const char* column) const;
};

// A diary of appointments, edited through update statements; each post is committed and the
// rows are read again, relocated on the edited row (as the diary details window does).
struct Diary {
  mirolet::testing::TestDatabase practice{"gridedit"};
  std::unique_ptr<mirolet::data::Database> db;
  std::unique_ptr<mirolet::data::Transaction> transaction;
  std::unique_ptr<mirolet::data::Query> query;
  mirolet::data::UpdateSql update;
  mirolet::grid::DataGrid grid;
  std::vector<std::string> errors;      // what reached OnError
  std::vector<std::string> statements;  // modify/delete/refresh statements run
  int reopens = 0;

  Diary();
  ~Diary();
  int Column(const char* name) const;
  // SUBJECT of an appointment as stored, read on another connection (bytes).
  std::string StoredSubject(int activityId);
  // The value of a column as a second connection reads it (text form).
  std::string Stored(const std::string& column, int activityId);
  std::int64_t CurrentId() const;
};

}  // namespace grid_test
