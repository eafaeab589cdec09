#pragma once
// A query whose whole result is fetched into memory at open: its state, its current row and
// its events, over the parts that do the work (the statement text with its parameters, the
// rows in the fields' columns, the edit buffer, the runner of the update statements).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/data_link.h"
#include "data/dependents.h"
#include "data/edit_buffer.h"
#include "data/error.h"
#include "data/field.h"
#include "data/row_set.h"
#include "data/statement_text.h"
#include "data/update_runner.h"
#include "data/value.h"

namespace mirolet::data {

class Database;
class Transaction;

// The statements that write an edited or deleted row back. Parameters named after a field
// take its edited value; "OLD_" and a field's name, the value as read.
struct UpdateSql {
  std::string ModifySQL;
  std::string InsertSQL;
  std::string DeleteSQL;
  std::string RefreshSQL;
};

enum class DataSetState { Inactive, Browse, Edit, CalcFields };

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
  const std::string& SQL() const { return text_.Sql(); }
  std::size_t ParamCount() const { return text_.Count(); }
  Param& Params(std::size_t index) { return text_.At(index); }
  Param& ParamByName(const std::string& name);

  // Fixed field definitions, made before the first open. A query with none takes one field
  // for each result column, typed after it.
  Field& AddField(FieldDef def);
  std::size_t FieldCount() const { return rows_.FieldCount(); }
  Field& Fields(std::size_t index) { return rows_.FieldAt(index); }
  const Field& Fields(std::size_t index) const { return rows_.FieldAt(index); }
  Field* FindField(const std::string& name) const { return rows_.Find(name); }
  Field& FieldByName(const std::string& name) const;

  UpdateSql* UpdateObject = nullptr;

  // The words of a read, for its wait: what it reads, after "Reading" ("the summary"), and the
  // message of a read stopped by the user.
  struct ReadWords {
    std::string subject = "the rows";
    std::string stopped = "Reading was stopped; nothing is shown.";
  };
  void SetReadWords(ReadWords words) { readWords_ = std::move(words); }
  const ReadWords& Words() const { return readWords_; }

  // BeforeOpen; the transaction is started if it may start by itself; prepare (the first
  // time), execute and fetch every row (on the connection's thread), OnCalcFields per row;
  // AfterOpen with the first row current. A failed open leaves the query closed and runs no
  // AfterClose; a stopped one throws ReadStopped with the read's words.
  void Open();
  // Runs a statement that gives no rows (insert, update, DDL) with the parameters' values.
  void ExecSQL();
  // Runs AfterClose only when the query was open. An unposted edit is dropped. The
  // statements stay prepared: a close and a commit end no more than the rows and the cursor.
  void Close();
  // Close for the end of the query's transaction (its commit or rollback closes it first).
  void CloseForTransactionEnd();
  // Frees the prepared select and update statements. Done for the query when its statement
  // changes, its connection closes or is lost, and its owners go.
  void Unprepare();
  bool Active() const { return state_ != DataSetState::Inactive; }
  DataSetState State() const { return state_; }

  std::size_t RecordCount() const { return rows_.Count(); }
  bool IsEmpty() const { return rows_.Count() == 0; }
  // The current row, 0-based; -1 when there is none.
  long RecNo() const { return current_; }
  // Makes another row current; a changed row is posted first (an unchanged edit is
  // cancelled). When that post reads the rows anew, the row it made current stays current.
  void MoveTo(long row);
  void First() { MoveTo(0); }
  void Last() { MoveTo(static_cast<long>(rows_.Count()) - 1); }
  void Next();
  void Prior();
  // Finds the first row whose field (named without regard to case) equals value; when none
  // does, the current row stays. Returns whether one was found.
  bool Locate(const std::string& fieldName, std::int64_t value);

  void Edit();
  bool Modified() const { return edit_.Modified(); }
  // The followers give the values they still hold (DataLink::UpdateRecord: an open editor's
  // text) and may refuse the row; then required fields ("Field '%s' must have a value"), then
  // the modify statement, then AfterPost. A refused post runs no statement and leaves the row
  // in editing with its typed values; so does a modify statement that changed no row
  // (RowNotFound): the row was deleted meanwhile.
  void Post();
  void Cancel();
  // Posts a changed row, cancels an unchanged edit (after the followers have given their
  // values, so that a value typed and not yet given is neither lost nor posted half).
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

  void AddLink(DataLink* link) { links_.Add(link); }
  void RemoveLink(DataLink* link) { links_.Remove(link); }

  std::size_t MemoryBytes() const { return rows_.MemoryBytes(); }

 private:
  // Asks the followers for the values they hold; one that throws refuses the post.
  void UpdateRecord();
  void PostRow();
  // A field reads and writes the current row through these.
  friend class Field;
  Value CurrentValue(const Field& field) const;
  Value ValueAsRead(const Field& field) const;
  void SetCurrentValue(const Field& field, const Value& value);

  std::string Prefix() const { return name_ + ": "; }
  Field& AppendField(FieldDef def);
  void CloseSilently();
  // Closes an open query, tells its followers by that notice, then runs AfterClose.
  void CloseTelling(void (DataLink::*notice)());
  void Hear(OwnerNews news);
  void ComputeCalculated(std::size_t row);
  void CheckActiveRow() const;
  void CheckHasUpdate(const std::string& sql, const char* what) const;
  // A parameter of an update statement: a field's edited value, or with "OLD_" its value as
  // read; null for a name that is no field's.
  Value RowValue(const std::string& name) const;
  // Runs one of the update statements (or the refresh) with the current row's values.
  std::shared_ptr<Statement> RunUpdate(const std::string& sql);
  // Runs a modify or delete statement written for the current row, which must change exactly
  // that row: none changed throws RowNotFound; more than one is undone and throws RowNotUnique.
  void WriteOneRow(const std::string& sql, RowNotFound::Action action);
  // Starts the transaction when it may start by itself; otherwise it must be active.
  void EnsureTransaction();
  // The open connection and the active transaction that a statement runs in.
  Database& OpenConnection() const;
  Transaction& ActiveTransaction() const;
  void SetCurrent(long row);

  // Executes the select and fetches every row into rows_, on the connection's thread.
  void ReadRows(Statement& statement, const std::vector<Value>& inputs);

  std::string name_;
  ReadWords readWords_;
  StatementText text_;
  RowSet rows_;
  bool fieldsFromResult_ = false;
  DataSetState state_ = DataSetState::Inactive;
  long current_ = -1;
  EditBuffer edit_;
  bool deleting_ = false;
  std::unique_ptr<Statement> select_;  // kept prepared until Unprepare
  UpdateRunner updates_;
  DataLinks links_;
  Tie<Database, Query> database_;
  Tie<Transaction, Query> transaction_;
};

}  // namespace mirolet::data
