#pragma once
// A query whose whole result is fetched into memory at open, with its fields, its named
// parameters, and edits written back through a set of update statements.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dependents.h"
#include "field.h"
#include "value.h"

namespace mirolet::data {

class Database;
class Transaction;
class Statement;

// A named parameter of a statement (":acc" is "acc").
class Param {
 public:
  explicit Param(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }
  const Value& AsValue() const { return value_; }
  void SetValue(Value v) { value_ = std::move(v); }
  void SetInteger(std::int64_t v) { value_ = v; }
  void SetString(std::string v) { value_ = std::move(v); }
  void SetNull() { value_ = Value{}; }

 private:
  std::string name_;
  Value value_;
};

// Statement text with named parameters, turned into the server's positional form.
struct ParsedStatement {
  std::string text;                // the statement with each ":name" replaced by "?"
  std::vector<std::string> names;  // the parameter of each "?", in order
};
ParsedStatement ParseNamedParameters(const std::string& sql);

// The statements that write an edited or deleted row back. Parameters named after a field
// take its edited value; "OLD_" and a field's name, the value as read.
struct UpdateSql {
  std::string ModifySQL;
  std::string InsertSQL;
  std::string DeleteSQL;
  std::string RefreshSQL;
};

enum class DataSetState { Inactive, Browse, Edit, CalcFields };

// Something that shows or follows a query (a grid model, a data source).
class DataLink {
 public:
  virtual ~DataLink() = default;
  virtual void DataSetChanged() {}                       // opened, closed, rows removed or reread
  virtual void RecordChanged(const Field* /*field*/) {}  // a value of the current row; null: all
  virtual void CurrentChanged() {}                       // another row became current
  virtual void StateChanged() {}                         // browse, edit
  virtual void DataSetDestroyed() {}                     // the query is going: let go of it
};

class Query {
 public:
  // name: the component name that prefixes the field-check messages ("IBQuery1").
  // A connection or transaction that goes first closes the query without its events and
  // unties it: from then on it fails with "Cannot perform operation -- DB is not open" or
  // "Transaction is not active".
  Query(Database& database, Transaction& transaction, std::string name);
  // Closes without running events: the window that bound them may be half destroyed.
  ~Query();
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  const std::string& Name() const { return name_; }

  // The statement, sent unchanged but for ":name" parameters becoming "?".
  void SetSQL(const std::string& sql);
  const std::string& SQL() const { return sql_; }
  std::size_t ParamCount() const { return params_.size(); }
  Param& Params(std::size_t index) { return params_.at(index); }
  Param& ParamByName(const std::string& name);

  // Fixed field definitions, made before the first open. A query with none takes one field
  // for each result column, typed after it.
  Field& AddField(FieldDef def);
  std::size_t FieldCount() const { return fields_.size(); }
  Field& Fields(std::size_t index) { return *fields_.at(index); }
  const Field& Fields(std::size_t index) const { return *fields_.at(index); }
  Field* FindField(const std::string& name) const;
  Field& FieldByName(const std::string& name) const;

  UpdateSql* UpdateObject = nullptr;

  // BeforeOpen; the transaction is started if it may start by itself; prepare, execute, fetch
  // every row, OnCalcFields per row; AfterOpen with the first row current. A failed open
  // leaves the query closed and runs no AfterClose.
  void Open();
  // Runs a statement that gives no rows (insert, update, DDL) with the parameters' values.
  void ExecSQL();
  // Runs AfterClose only when the query was open. An unposted edit is dropped.
  void Close();
  bool Active() const { return state_ != DataSetState::Inactive; }
  DataSetState State() const { return state_; }

  std::size_t RecordCount() const { return rowCount_; }
  bool IsEmpty() const { return rowCount_ == 0; }
  // The current row, 0-based; -1 when there is none.
  long RecNo() const { return current_; }
  // Makes another row current; a changed row is posted first (an unchanged edit is
  // cancelled). When that post reads the rows anew, the row it made current stays current.
  void MoveTo(long row);
  void First() { MoveTo(0); }
  void Last() { MoveTo(static_cast<long>(rowCount_) - 1); }
  void Next();
  void Prior();
  // Finds the first row whose field (named without regard to case) equals value; when none
  // does, the current row stays. Returns whether one was found.
  bool Locate(const std::string& fieldName, std::int64_t value);

  void Edit();
  bool Modified() const { return modified_; }
  // Required fields first ("Field '%s' must have a value"), then the modify statement, then
  // AfterPost. A refused post leaves the row in editing with its typed values; so does a
  // modify statement that changed no row (RowNotFound): the row was deleted meanwhile.
  void Post();
  void Cancel();
  // Posts a changed row, cancels an unchanged edit.
  void CheckBrowseMode();
  // The delete statement for the current row, then AfterDelete. A delete statement that
  // changed no row raises RowNotFound, and the row stays.
  void Delete();
  // True while Delete runs, its AfterDelete included.
  bool Deleting() const { return deleting_; }
  // Reads the current row again through the refresh statement.
  void RefreshRecord();

  std::function<void(Query&)> BeforeOpen;
  std::function<void(Query&)> AfterOpen;
  std::function<void(Query&)> AfterClose;
  std::function<void(Query&)> OnCalcFields;
  std::function<void(Query&)> AfterPost;
  std::function<void(Query&)> AfterDelete;
  std::function<void(Query&)> AfterCancel;
  // Every statement this query runs (select, modify, delete, refresh), with its values.
  std::function<void(const std::string& sql, const std::vector<Value>& params)> OnExecute;

  void AddLink(DataLink* link);
  void RemoveLink(DataLink* link);

  // Counts each open; a view can tell that the rows were read anew.
  std::uint64_t OpenGeneration() const { return generation_; }
  std::size_t MemoryBytes() const;

 private:
  friend class Field;

  std::string Prefix() const { return name_ + ": "; }
  void CloseSilently();
  void CreateFieldsFromResult(const Statement& statement);
  std::vector<int> BindFields(const Statement& statement);
  void FetchAll(Statement& statement, const std::vector<int>& columnOfField);
  void ComputeCalculated(std::size_t row);
  void CheckActiveRow() const;
  void CheckHasUpdate(const std::string& sql, const char* what) const;
  std::vector<Value> RowParams(const std::vector<std::string>& names) const;
  // Runs one of the update statements (or the refresh) with the current row's values.
  std::unique_ptr<Statement> RunUpdate(const std::string& sql);
  // Starts the transaction when it may start by itself; otherwise it must be active.
  void EnsureTransaction();
  // The open connection and the active transaction that a statement runs in.
  Database& OpenConnection() const;
  Transaction& ActiveTransaction() const;
  void Hear(OwnerNews news);
  std::vector<Value> ParamValues();
  void SetCurrent(long row);
  template <class Fn>
  void Notify(Fn fn) {
    // A copy: a link may go away while it is told.
    for (DataLink* link : std::vector<DataLink*>(links_)) fn(link);
  }

  std::string name_;
  std::string sql_;
  ParsedStatement parsed_;
  std::vector<Param> params_;
  std::vector<std::unique_ptr<Field>> fields_;
  bool fieldsFromResult_ = false;

  DataSetState state_ = DataSetState::Inactive;
  std::size_t rowCount_ = 0;
  long current_ = -1;
  std::vector<Value> editBuffer_;
  bool modified_ = false;
  bool deleting_ = false;
  std::uint64_t generation_ = 0;
  std::vector<DataLink*> links_;
  Tie<Database, Query> database_;
  Tie<Transaction, Query> transaction_;
};

}  // namespace mirolet::data
