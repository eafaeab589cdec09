#include "data/query.h"

#include <algorithm>
#include <chrono>

#include "data/connection_thread.h"
#include "data/database.h"
#include "data/detail/statement.h"
#include "data/error.h"
#include "data/names.h"
#include "data/result_reader.h"
#include "data/scoped_value.h"
#include "data/transaction.h"

namespace mirolet::data {

Query::Query(Database& database, Transaction& transaction, std::string name)
    : name_(std::move(name)),
      database_(database, database.QueryTies(), *this, [this](OwnerNews news) { Hear(news); }),
      transaction_(transaction, transaction.QueryTies(), *this,
                   [this](OwnerNews news) { Hear(news); }) {}

Query::~Query() {
  // Whatever still shows this query lets go of it now, so no order of destruction leaves a
  // view reading a query that is gone.
  links_.Notify([](DataLink& link) { link.DataSetDestroyed(); });
  links_.Clear();
  CloseSilently();
  Unprepare();
}

void Query::Hear(OwnerNews news) {
  switch (news) {
    case OwnerNews::ConnectionLost:
      // The rows stay as they were read (a row in editing keeps its values); the statements
      // prepared on the lost connection are of no more use.
      Unprepare();
      break;
    case OwnerNews::Going:
      CloseSilently();
      Unprepare();
      break;
  }
}

// ---- statement and fields -------------------------------------------------------------

void Query::SetSQL(const std::string& sql) {
  if (Active()) Close();
  Unprepare();
  text_.Set(sql);
}

void Query::Unprepare() {
  select_.reset();
  updates_.Release();
}

Param& Query::ParamByName(const std::string& name) {
  if (Param* p = text_.Find(name)) return *p;
  throw Error(Prefix() + "Parameter '" + name + "' not found");
}

Field& Query::AddField(FieldDef def) {
  if (Active()) throw Error(Prefix() + "Cannot perform this operation on an open dataset");
  if (fieldsFromResult_) {
    rows_.ClearFields();
    fieldsFromResult_ = false;
  }
  return AppendField(std::move(def));
}

Field& Query::AppendField(FieldDef def) {
  const int index = static_cast<int>(rows_.FieldCount());
  rows_.AddField(std::make_unique<Field>(*this, std::move(def), index));
  return rows_.FieldAt(rows_.FieldCount() - 1);
}

Field& Query::FieldByName(const std::string& name) const {
  if (Field* f = FindField(name)) return *f;
  throw Error(Prefix() + "Field '" + name + "' not found");
}

Value Query::CurrentValue(const Field& field) const {
  if (state_ == DataSetState::Inactive || current_ < 0) return {};
  if (state_ == DataSetState::Edit && !field.Calculated())
    return edit_.At(static_cast<std::size_t>(field.Index()));
  return field.ValueAt(static_cast<std::size_t>(current_));
}

Value Query::ValueAsRead(const Field& field) const {
  if (state_ == DataSetState::Inactive || current_ < 0) return {};
  return field.ValueAt(static_cast<std::size_t>(current_));
}

void Query::SetCurrentValue(const Field& field, const Value& value) {
  if (state_ == DataSetState::Inactive || current_ < 0)
    throw Error(Prefix() + "Cannot perform this operation on a closed dataset");
  const Value converted = field.Convert(value);
  const auto index = static_cast<std::size_t>(field.Index());
  if (field.Calculated()) {
    rows_.ColumnOf(index).Set(static_cast<std::size_t>(current_), converted);
    return;
  }
  if (state_ != DataSetState::Edit) throw Error(Prefix() + "Dataset not in edit or insert mode");
  edit_.Set(index, converted);
  links_.Notify([&field](DataLink& link) { link.RecordChanged(&field); });
}

// ---- open and close -------------------------------------------------------------------

namespace {

// Tells the followers how a read is going once it has taken a quarter of a second (a short
// read, such as a list read again after a save, is told nothing), then every tenth of a second
// while rows arrive: often enough for a window to stay alive, seldom enough to cost nothing.
// The end is told however the read ends.
class ReadNotices {
 public:
  explicit ReadNotices(const DataLinks& links)
      : links_(links), last_(std::chrono::steady_clock::now() - kInterval + kFirst) {}
  ~ReadNotices() {
    if (told_) links_.Notify([](DataLink& link) { link.DataSetReadEnded(); });
  }
  ReadNotices(const ReadNotices&) = delete;
  ReadNotices& operator=(const ReadNotices&) = delete;

  void Tell(std::size_t rows) const {
    told_ = true;
    links_.Notify([rows](DataLink& link) { link.DataSetReading(rows); });
    last_ = std::chrono::steady_clock::now();
  }
  // The rows are all in: a read that was told of is told once more, so that a stop asked
  // for after the last notice still stops it.
  void TellLast(std::size_t rows) const {
    if (told_) Tell(rows);
  }
  void TellWhenDue(std::size_t rows) const {
    if (std::chrono::steady_clock::now() - last_ >= kInterval) Tell(rows);
  }

 private:
  static constexpr std::chrono::milliseconds kInterval{100};
  static constexpr std::chrono::milliseconds kFirst{250};
  const DataLinks& links_;
  mutable std::chrono::steady_clock::time_point last_;
  mutable bool told_ = false;
};

}  // namespace

void Query::Open() {
  if (Active()) return;
  if (BeforeOpen) BeforeOpen(*this);
  EnsureTransaction();
  const std::vector<Value> inputs = text_.Values();
  try {
    Database& database = OpenConnection();
    // Prepared once and kept across closes and commits: reading the list again after each
    // save then costs the server no second parse, nor the round trips of one.
    if (!select_)
      select_ = std::make_unique<Statement>(database, ActiveTransaction(), text_.Parsed().text);
    Statement& statement = *select_;
    if (rows_.FieldCount() == 0 || fieldsFromResult_) {
      rows_.ClearFields();
      for (FieldDef& def : FieldDefsOf(statement)) AppendField(std::move(def));
      fieldsFromResult_ = true;
    }
    if (OnExecute) OnExecute(text_.Sql(), inputs);
    ReadRows(statement, inputs);
    // Worked out here, on the thread of the handler, once every row is in: the handler is the
    // window's, and nothing can look at the rows before the open ends anyway.
    for (std::size_t f = 0; f < rows_.FieldCount(); ++f) {
      if (OnCalcFields && rows_.FieldAt(f).Calculated()) {
        for (std::size_t row = 0; row < rows_.Count(); ++row) ComputeCalculated(row);
        break;
      }
    }
  } catch (...) {
    CloseSilently();
    // A cursor cut short or a connection in doubt: the next open prepares anew.
    select_.reset();
    try {
      throw;
    } catch (const ReadStopped&) {
      throw;
    } catch (const OperationStopped&) {
      // Stopped while it prepared.
      throw ReadStopped(readWords_.stopped);
    }
  }
  state_ = DataSetState::Browse;
  current_ = rows_.Count() > 0 ? 0 : -1;
  links_.Notify([](DataLink& link) { link.DataSetOpened(); });
  if (AfterOpen) AfterOpen(*this);
}

void Query::ReadRows(Statement& statement, const std::vector<Value>& inputs) {
  ResultReader reader(statement, rows_, Prefix());
  Transaction& transaction = ActiveTransaction();
  rows_.Clear();
  links_.Notify([](DataLink& link) { link.DataSetReadBegins(); });
  struct ReadOver {
    const DataLinks& links;
    ~ReadOver() {
      links.Notify([](DataLink& link) { link.DataSetReadOver(); });
    }
  } over{links_};
  const ReadNotices notices(links_);
  // A follower that throws from its notice stops the read; its error is the open's.
  std::exception_ptr followerFailure;
  CallOptions options;
  options.kind = CallKind::Reading;
  options.subject = readWords_.subject;
  options.stopped = readWords_.stopped;
  options.tick = [&](PendingCall& call) {
    if (followerFailure) return;
    try {
      notices.TellWhenDue(call.RowsSoFar());
    } catch (...) {
      followerFailure = std::current_exception();
      call.Stop();
    }
  };
  try {
    OpenConnection().Run(
        [&] {
          CallState* const call = CallState::Current();
          const auto stopped = [call] { return call != nullptr && call->StopAsked(); };
          if (stopped()) throw OperationStopped("stopped");
          statement.Execute(transaction, inputs);
          while (statement.Fetch()) {
            reader.AppendRow();
            if (call != nullptr) call->SetRows(rows_.Count());
            if (stopped()) throw OperationStopped("stopped");
          }
        },
        std::move(options));
  } catch (...) {
    if (followerFailure) std::rethrow_exception(followerFailure);
    throw;
  }
  if (followerFailure) std::rethrow_exception(followerFailure);
  notices.TellLast(rows_.Count());
}

void Query::ExecSQL() {
  if (Active()) Close();
  EnsureTransaction();
  const std::vector<Value> inputs = text_.Values();
  Database& database = OpenConnection();
  const Database::CallKindScope saving(database, CallKind::Saving);
  Statement statement(database, ActiveTransaction(), text_.Parsed().text);
  if (OnExecute) OnExecute(text_.Sql(), inputs);
  statement.Execute(ActiveTransaction(), inputs);
}

void Query::CloseSilently() {
  state_ = DataSetState::Inactive;
  rows_.Clear();
  current_ = -1;
  edit_.End();
}

void Query::Close() {
  CloseTelling(&DataLink::DataSetChanged);
}

void Query::CloseForTransactionEnd() {
  CloseTelling(&DataLink::DataSetClosedByTransaction);
}

void Query::CloseTelling(void (DataLink::*notice)()) {
  if (!Active()) return;
  CloseSilently();
  links_.Notify([notice](DataLink& link) { (link.*notice)(); });
  if (AfterClose) AfterClose(*this);
}

void Query::ComputeCalculated(std::size_t row) {
  if (!OnCalcFields) return;
  // While the handler runs, the row it works out is current and its fields take values.
  ScopedValue<DataSetState> state(state_, DataSetState::CalcFields);
  ScopedValue<long> current(current_, static_cast<long>(row));
  OnCalcFields(*this);
}

// ---- the connection and the transaction -------------------------------------------------

void Query::EnsureTransaction() {
  Transaction* transaction = transaction_.Get();
  if (transaction == nullptr) throw Error("Transaction is not active");
  if (!transaction->InTransaction()) {
    if (!transaction->AutoStart()) throw Error("Transaction is not active");
    transaction->StartTransaction();
  }
}

Database& Query::OpenConnection() const {
  Database* database = database_.Get();
  if (database == nullptr || !database->Connected())
    throw Error("Cannot perform operation -- DB is not open");
  return *database;
}

Transaction& Query::ActiveTransaction() const {
  Transaction* transaction = transaction_.Get();
  if (transaction == nullptr || !transaction->InTransaction())
    throw Error("Transaction is not active");
  return *transaction;
}

// ---- the current row ------------------------------------------------------------------

void Query::CheckActiveRow() const {
  if (!Active()) throw Error(Prefix() + "Cannot perform this operation on a closed dataset");
  if (rows_.Count() == 0)
    throw Error(Prefix() + "Cannot perform this operation on an empty dataset");
}

void Query::SetCurrent(long row) {
  if (row == current_) return;
  current_ = row;
  links_.Notify([](DataLink& link) { link.CurrentChanged(); });
}

void Query::MoveTo(long row) {
  if (!Active()) throw Error(Prefix() + "Cannot perform this operation on a closed dataset");
  if (rows_.Count() == 0) return;
  row = std::clamp(row, 0L, static_cast<long>(rows_.Count()) - 1);
  if (row == current_) return;
  const ReopenWatch watch(links_);
  CheckBrowseMode();
  // A post that read the rows anew has made the edited row current again: stay there.
  if (watch.Reopened() || !Active()) return;
  SetCurrent(row);
}

void Query::Next() {
  if (current_ + 1 < static_cast<long>(rows_.Count())) MoveTo(current_ + 1);
}

void Query::Prior() {
  if (current_ > 0) MoveTo(current_ - 1);
}

bool Query::Locate(const std::string& fieldName, std::int64_t value) {
  if (!Active()) throw Error(Prefix() + "Cannot perform this operation on a closed dataset");
  const Field& field = FieldByName(fieldName);
  for (std::size_t row = 0; row < rows_.Count(); ++row) {
    const Value v = field.ValueAt(row);
    const auto* n = std::get_if<std::int64_t>(&v);
    if (n != nullptr && *n == value) {
      MoveTo(static_cast<long>(row));
      return static_cast<long>(row) == current_;
    }
  }
  return false;
}

// ---- editing --------------------------------------------------------------------------

void Query::Edit() {
  CheckActiveRow();
  if (state_ == DataSetState::Edit) return;
  std::vector<Value> values;
  for (std::size_t f = 0; f < rows_.FieldCount(); ++f)
    values.push_back(ValueAsRead(rows_.FieldAt(f)));
  edit_.Begin(std::move(values));
  state_ = DataSetState::Edit;
  links_.Notify([](DataLink& link) { link.StateChanged(); });
}

void Query::Cancel() {
  if (state_ != DataSetState::Edit) return;
  state_ = DataSetState::Browse;
  edit_.End();
  links_.Notify([](DataLink& link) {
    link.StateChanged();
    link.RecordChanged(nullptr);
  });
  if (AfterCancel) AfterCancel(*this);
}

void Query::CheckBrowseMode() {
  if (state_ != DataSetState::Edit) return;
  UpdateRecord();
  if (state_ != DataSetState::Edit) return;
  if (edit_.Modified())
    PostRow();
  else
    Cancel();
}

void Query::UpdateRecord() {
  links_.Notify([](DataLink& link) { link.UpdateRecord(); });
}

void Query::CheckHasUpdate(const std::string& sql, const char* what) const {
  if (UpdateObject == nullptr || sql.empty())
    throw Error(Prefix() + "Cannot " + what + " this dataset: it has no statement for it");
}

Value Query::RowValue(const std::string& name) const {
  const bool old = name.size() > 4 && SameName(std::string_view(name).substr(0, 4), "OLD_");
  if (Field* f = FindField(old ? name.substr(4) : name))
    return old ? ValueAsRead(*f) : CurrentValue(*f);
  if (Field* plain = FindField(name)) return CurrentValue(*plain);
  return {};
}

std::shared_ptr<Statement> Query::RunUpdate(const std::string& sql) {
  // A connection let go of after its server went away says so, not that its transaction ended.
  Database& database = OpenConnection();
  EnsureTransaction();
  return updates_.Run(
      database, ActiveTransaction(), sql,
      [this](const std::string& name) { return RowValue(name); }, OnExecute);
}

void Query::WriteOneRow(const std::string& sql, RowNotFound::Action action) {
  const bool modify = action == RowNotFound::Action::Modify;
  const std::string row = Prefix() + "The row to " + (modify ? "modify" : "delete");
  // A connection let go of after its server went away says so before the savepoint is tried.
  const Database::CallKindScope saving(OpenConnection(), CallKind::Saving);
  EnsureTransaction();
  // The statement's own savepoint: a key shared by several rows (a table without a primary key)
  // must not change them all. A later savepoint of the same name replaces this one, and the
  // transaction's end discards it, so it is never released by name.
  ActiveTransaction().ExecuteImmediate("SAVEPOINT MIROLET_ROW_WRITE");
  const std::int64_t changed = RunUpdate(sql)->RowsChanged();
  if (changed == 0)
    throw RowNotFound(action, row + " was not found; another user may have deleted it");
  if (changed > 1) {
    ActiveTransaction().ExecuteImmediate("ROLLBACK TO SAVEPOINT MIROLET_ROW_WRITE");
    throw RowNotUnique(action, row + " shares its key with " + std::to_string(changed - 1) +
                                   " other row(s); nothing was " +
                                   (modify ? "changed" : "deleted"));
  }
}

void Query::Post() {
  if (state_ != DataSetState::Edit) return;
  UpdateRecord();
  PostRow();
}

void Query::PostRow() {
  if (state_ != DataSetState::Edit) return;
  for (std::size_t f = 0; f < rows_.FieldCount(); ++f) {
    const Field& field = rows_.FieldAt(f);
    if (field.Required() && !field.Calculated() && IsNull(edit_.At(f)))
      throw Error("Field '" + field.DisplayName() + "' must have a value");
  }
  CheckHasUpdate(UpdateObject ? UpdateObject->ModifySQL : std::string(), "modify");
  WriteOneRow(UpdateObject->ModifySQL, RowNotFound::Action::Modify);
  const auto row = static_cast<std::size_t>(current_);
  for (std::size_t f = 0; f < rows_.FieldCount(); ++f)
    if (!rows_.FieldAt(f).Calculated()) rows_.ColumnOf(f).Set(row, edit_.At(f));
  state_ = DataSetState::Browse;
  edit_.End();
  ComputeCalculated(row);
  links_.Notify([](DataLink& link) {
    link.StateChanged();
    link.RecordChanged(nullptr);
  });
  if (AfterPost) AfterPost(*this);
}

void Query::Delete() {
  CheckActiveRow();
  CheckHasUpdate(UpdateObject ? UpdateObject->DeleteSQL : std::string(), "delete from");
  if (state_ == DataSetState::Edit) Cancel();
  const ScopedValue<bool> deleting(deleting_, true);
  WriteOneRow(UpdateObject->DeleteSQL, RowNotFound::Action::Delete);
  const auto row = static_cast<std::size_t>(current_);
  rows_.Erase(row);
  const long count = static_cast<long>(rows_.Count());
  current_ = count == 0 ? -1 : std::min(current_, count - 1);
  links_.Notify([row](DataLink& link) { link.RowRemoved(row); });
  if (AfterDelete) AfterDelete(*this);
}

void Query::RefreshRecord() {
  CheckActiveRow();
  CheckBrowseMode();
  if (UpdateObject == nullptr || UpdateObject->RefreshSQL.empty() || current_ < 0) return;
  const std::shared_ptr<Statement> statement = RunUpdate(UpdateObject->RefreshSQL);
  if (!statement->Fetch()) throw Error(Prefix() + "Record not found");
  const auto row = static_cast<std::size_t>(current_);
  ReadInto(*statement, rows_, row);
  while (statement->Fetch()) {
  }
  ComputeCalculated(row);
  links_.Notify([](DataLink& link) { link.RecordChanged(nullptr); });
}

}  // namespace mirolet::data
