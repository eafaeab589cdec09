#include "query.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "database.h"
#include "error.h"
#include "statement.h"
#include "transaction.h"

namespace mirolet::data {

// ---- named parameters -----------------------------------------------------------------

ParsedStatement ParseNamedParameters(const std::string& sql) {
  // ":name" outside quotes and comments becomes "?"; everything else is passed unchanged.
  ParsedStatement out;
  out.text.reserve(sql.size());
  auto isNameChar = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '$';
  };
  std::size_t i = 0;
  while (i < sql.size()) {
    const char c = sql[i];
    if (c == '\'' || c == '"') {
      const std::size_t end = sql.find(c, i + 1);
      const std::size_t stop = end == std::string::npos ? sql.size() : end + 1;
      out.text.append(sql, i, stop - i);
      i = stop;
    } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      const std::size_t end = sql.find('\n', i);
      const std::size_t stop = end == std::string::npos ? sql.size() : end;
      out.text.append(sql, i, stop - i);
      i = stop;
    } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
      const std::size_t end = sql.find("*/", i + 2);
      const std::size_t stop = end == std::string::npos ? sql.size() : end + 2;
      out.text.append(sql, i, stop - i);
      i = stop;
    } else if (c == ':' && i + 1 < sql.size() && isNameChar(sql[i + 1])) {
      std::size_t end = i + 1;
      while (end < sql.size() && isNameChar(sql[end])) ++end;
      out.names.push_back(sql.substr(i + 1, end - i - 1));
      out.text += '?';
      i = end;
    } else {
      out.text += c;
      ++i;
    }
  }
  return out;
}

namespace {

bool SameText(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto up = [](char ch) { return ch >= 'a' && ch <= 'z' ? char(ch - 32) : ch; };
           return up(x) == up(y);
         });
}

FieldType ResultType(const XSQLVAR& var) {
  switch (var.sqltype & ~1) {
    case SQL_TEXT:
    case SQL_VARYING:
      return FieldType::String;
    case SQL_SHORT:
      return var.sqlscale < 0 ? FieldType::BCD : FieldType::SmallInt;
    case SQL_LONG:
      return var.sqlscale < 0 ? FieldType::BCD : FieldType::Integer;
    case SQL_INT64:
      return var.sqlscale < 0 ? FieldType::BCD : FieldType::LargeInt;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
      return FieldType::Float;
    case SQL_TYPE_DATE:
      return FieldType::Date;
    case SQL_TYPE_TIME:
      return FieldType::Time;
    case SQL_TIMESTAMP:
      return FieldType::DateTime;
    case SQL_BOOLEAN:
      return FieldType::Boolean;
    case SQL_BLOB:
      return FieldType::Blob;
    default:
      return FieldType::Unknown;
  }
}

bool Compatible(FieldType field, FieldType result) {
  const bool wholeNumber = result == FieldType::SmallInt || result == FieldType::Integer ||
                           result == FieldType::LargeInt;
  switch (field) {
    // The server gives counts as 64-bit integers; the value is checked row by row instead.
    case FieldType::Integer:
    case FieldType::LargeInt:
      return wholeNumber;
    default:
      return field == result;
  }
}

std::int64_t ScaledInteger(const XSQLVAR& var) {
  switch (var.sqltype & ~1) {
    case SQL_SHORT: {
      std::int16_t v;
      std::memcpy(&v, var.sqldata, 2);
      return v;
    }
    case SQL_LONG: {
      std::int32_t v;
      std::memcpy(&v, var.sqldata, 4);
      return v;
    }
    default: {
      std::int64_t v;
      std::memcpy(&v, var.sqldata, 8);
      return v;
    }
  }
}

std::string TimeText(ISC_TIME t) {
  char text[24];
  const unsigned fraction = t % 10000;
  t /= 10000;
  std::snprintf(text, sizeof text, "%02u:%02u:%02u.%04u", t / 3600, (t / 60) % 60, t % 60,
                fraction);
  return text;
}

// One output value as the data layer's value, typed for the field that takes it.
Value ReadVar(const XSQLVAR& var, const Field& field) {
  if ((var.sqltype & 1) && *var.sqlind < 0) return {};
  switch (var.sqltype & ~1) {
    case SQL_TEXT:
      return std::string(var.sqldata, static_cast<std::size_t>(var.sqllen));
    case SQL_VARYING: {
      std::uint16_t length;
      std::memcpy(&length, var.sqldata, 2);
      return std::string(var.sqldata + 2, length);
    }
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
      if (field.DataType() == FieldType::BCD) {
        // A value the four-decimal form cannot hold is refused, never wrapped.
        if (auto decimal = Decimal::FromScaled(ScaledInteger(var), var.sqlscale)) return *decimal;
        throw Error(field.DataSet().Name() + ": Value of field '" + field.DisplayName() +
                    "' is out of range");
      }
      return ScaledInteger(var);
    case SQL_FLOAT: {
      float f;
      std::memcpy(&f, var.sqldata, 4);
      return static_cast<double>(f);
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
      double d;
      std::memcpy(&d, var.sqldata, 8);
      return d;
    }
    case SQL_TYPE_DATE: {
      ISC_DATE d;
      std::memcpy(&d, var.sqldata, 4);
      return Date{d};
    }
    case SQL_TYPE_TIME: {
      ISC_TIME t;
      std::memcpy(&t, var.sqldata, 4);
      return TimeText(t);
    }
    case SQL_TIMESTAMP: {
      ISC_TIMESTAMP ts;
      std::memcpy(&ts, var.sqldata, sizeof ts);
      Value date = Date{ts.timestamp_date};
      return ValueAsString(date) + " " + TimeText(ts.timestamp_time);
    }
    case SQL_BOOLEAN:
      return *var.sqldata != 0;
    case SQL_BLOB:
      return std::string("(BLOB)");
    default:
      return {};
  }
}

}  // namespace

// ---- Query ----------------------------------------------------------------------------

Query::Query(Database& database, Transaction& transaction, std::string name)
    : name_(std::move(name)),
      database_(database, database.QueryTies(), *this, [this](OwnerNews news) { Hear(news); }),
      transaction_(transaction, transaction.QueryTies(), *this,
                   [this](OwnerNews news) { Hear(news); }) {}

Query::~Query() {
  // Whatever still shows this query lets go of it now, so no order of destruction leaves a
  // view reading a query that is gone.
  Notify([](DataLink* link) { link->DataSetDestroyed(); });
  links_.clear();
  CloseSilently();
}

void Query::Hear(OwnerNews news) {
  // A lost connection leaves the rows as they were read (a row in editing keeps its values).
  if (news == OwnerNews::Going) CloseSilently();
}

void Query::AddLink(DataLink* link) {
  links_.push_back(link);
}

void Query::RemoveLink(DataLink* link) {
  links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
}

void Query::SetSQL(const std::string& sql) {
  if (Active()) Close();
  sql_ = sql;
  parsed_ = ParseNamedParameters(sql);
  std::vector<Param> params;
  for (const std::string& name : parsed_.names) {
    const bool known = std::any_of(params.begin(), params.end(),
                                   [&](const Param& p) { return SameText(p.Name(), name); });
    if (!known) {
      // Keep a value already set for a parameter of the same name.
      auto old = std::find_if(params_.begin(), params_.end(),
                              [&](const Param& p) { return SameText(p.Name(), name); });
      params.emplace_back(name);
      if (old != params_.end()) params.back().SetValue(old->AsValue());
    }
  }
  params_ = std::move(params);
}

Param& Query::ParamByName(const std::string& name) {
  for (Param& p : params_)
    if (SameText(p.Name(), name)) return p;
  throw Error(Prefix() + "Parameter '" + name + "' not found");
}

Field& Query::AddField(FieldDef def) {
  if (Active()) throw Error(Prefix() + "Cannot perform this operation on an open dataset");
  if (fieldsFromResult_) {
    fields_.clear();
    fieldsFromResult_ = false;
  }
  fields_.push_back(
      std::make_unique<Field>(*this, std::move(def), static_cast<int>(fields_.size())));
  return *fields_.back();
}

Field* Query::FindField(const std::string& name) const {
  for (const auto& f : fields_)
    if (SameText(f->FieldName(), name)) return f.get();
  return nullptr;
}

Field& Query::FieldByName(const std::string& name) const {
  if (Field* f = FindField(name)) return *f;
  throw Error(Prefix() + "Field '" + name + "' not found");
}

void Query::CreateFieldsFromResult(const Statement& statement) {
  fields_.clear();
  for (std::size_t i = 0; i < statement.OutputCount(); ++i) {
    const XSQLVAR& var = statement.Output(i);
    FieldDef def;
    def.name = statement.OutputName(i);
    def.type = ResultType(var);
    def.size = def.type == FieldType::BCD      ? -var.sqlscale
               : def.type == FieldType::String ? var.sqllen
                                               : 0;
    fields_.push_back(std::make_unique<Field>(*this, def, static_cast<int>(i)));
  }
  fieldsFromResult_ = true;
}

std::vector<int> Query::BindFields(const Statement& statement) {
  std::vector<int> columnOfField(fields_.size(), -1);
  for (std::size_t f = 0; f < fields_.size(); ++f) {
    const Field& field = *fields_[f];
    if (field.Calculated()) continue;
    int column = -1;
    for (std::size_t c = 0; c < statement.OutputCount(); ++c)
      if (SameText(statement.OutputName(c), field.FieldName())) {
        column = static_cast<int>(c);
        break;
      }
    if (column < 0) throw Error(Prefix() + "Field '" + field.FieldName() + "' not found");
    const XSQLVAR& var = statement.Output(static_cast<std::size_t>(column));
    const FieldType actual = ResultType(var);
    if (!Compatible(field.DataType(), actual))
      throw Error(Prefix() + "Type mismatch for field '" + field.DisplayName() + "', expecting: " +
                  FieldTypeName(field.DataType()) + " actual: " + FieldTypeName(actual));
    if (field.DataType() == FieldType::BCD && field.Size() != -var.sqlscale)
      throw Error(Prefix() + "Size mismatch for field '" + field.DisplayName() + "', expecting: " +
                  std::to_string(field.Size()) + " actual: " + std::to_string(-var.sqlscale));
    columnOfField[f] = column;
  }
  return columnOfField;
}

void Query::FetchAll(Statement& statement, const std::vector<int>& columnOfField) {
  const bool calculate = OnCalcFields && std::any_of(fields_.begin(), fields_.end(),
                                                     [](const auto& f) { return f->Calculated(); });
  while (statement.Fetch()) {
    for (std::size_t f = 0; f < fields_.size(); ++f) {
      Field& field = *fields_[f];
      Column& column = field.column_;
      if (columnOfField[f] < 0) {
        column.AppendNull();
        continue;
      }
      const XSQLVAR& var = statement.Output(static_cast<std::size_t>(columnOfField[f]));
      if ((var.sqltype & 1) && *var.sqlind < 0) {
        column.AppendNull();
        continue;
      }
      // The common types go straight into their arrays; the rest through a value.
      switch (field.DataType()) {
        case FieldType::Integer:
        case FieldType::SmallInt: {
          const std::int64_t v = ScaledInteger(var);
          const std::int64_t low = field.DataType() == FieldType::Integer ? INT32_MIN : -32768;
          const std::int64_t high = field.DataType() == FieldType::Integer ? INT32_MAX : 32767;
          if (v < low || v > high)
            throw Error(Prefix() + std::to_string(v) + " is not a valid value for field '" +
                        field.DisplayName() + "'. The allowed range is " + std::to_string(low) +
                        " to " + std::to_string(high));
          column.AppendInt32(static_cast<std::int32_t>(v));
          break;
        }
        case FieldType::Float:
          if ((var.sqltype & ~1) == SQL_DOUBLE) {
            double d;
            std::memcpy(&d, var.sqldata, 8);
            column.AppendDouble(d);
          } else {
            column.Append(ReadVar(var, field));
          }
          break;
        case FieldType::String:
          if ((var.sqltype & ~1) == SQL_VARYING) {
            std::uint16_t length;
            std::memcpy(&length, var.sqldata, 2);
            column.AppendText(var.sqldata + 2, length);
          } else {
            column.Append(ReadVar(var, field));
          }
          break;
        default:
          column.Append(field.Convert(ReadVar(var, field)));
          break;
      }
    }
    ++rowCount_;
    if (calculate) ComputeCalculated(rowCount_ - 1);
  }
}

void Query::ComputeCalculated(std::size_t row) {
  if (!OnCalcFields) return;
  const DataSetState state = state_;
  const long current = current_;
  state_ = DataSetState::CalcFields;
  current_ = static_cast<long>(row);
  try {
    OnCalcFields(*this);
  } catch (...) {
    state_ = state;
    current_ = current;
    throw;
  }
  state_ = state;
  current_ = current;
}

void Query::Open() {
  if (Active()) return;
  if (BeforeOpen) BeforeOpen(*this);
  EnsureTransaction();
  const std::vector<Value> inputs = ParamValues();
  try {
    Database& database = OpenConnection();
    Statement statement(database, ActiveTransaction(), parsed_.text);
    if (fields_.empty() || fieldsFromResult_) CreateFieldsFromResult(statement);
    const std::vector<int> columnOfField = BindFields(statement);
    if (OnExecute) OnExecute(sql_, inputs);
    statement.Execute(inputs);
    rowCount_ = 0;
    for (auto& f : fields_) f->column_.Clear();
    FetchAll(statement, columnOfField);
  } catch (...) {
    CloseSilently();
    throw;
  }
  state_ = DataSetState::Browse;
  current_ = rowCount_ > 0 ? 0 : -1;
  ++generation_;
  Notify([](DataLink* link) { link->DataSetChanged(); });
  if (AfterOpen) AfterOpen(*this);
}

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

std::vector<Value> Query::ParamValues() {
  std::vector<Value> values;
  values.reserve(parsed_.names.size());
  for (const std::string& name : parsed_.names) values.push_back(ParamByName(name).AsValue());
  return values;
}

void Query::ExecSQL() {
  if (Active()) Close();
  EnsureTransaction();
  const std::vector<Value> inputs = ParamValues();
  Database& database = OpenConnection();
  Statement statement(database, ActiveTransaction(), parsed_.text);
  if (OnExecute) OnExecute(sql_, inputs);
  statement.Execute(inputs);
}

void Query::CloseSilently() {
  state_ = DataSetState::Inactive;
  for (auto& f : fields_) f->column_.Clear();
  rowCount_ = 0;
  current_ = -1;
  editBuffer_.clear();
  modified_ = false;
}

void Query::Close() {
  if (!Active()) return;
  CloseSilently();
  Notify([](DataLink* link) { link->DataSetChanged(); });
  if (AfterClose) AfterClose(*this);
}

void Query::CheckActiveRow() const {
  if (!Active()) throw Error(Prefix() + "Cannot perform this operation on a closed dataset");
  if (rowCount_ == 0) throw Error(Prefix() + "Cannot perform this operation on an empty dataset");
}

void Query::SetCurrent(long row) {
  if (row == current_) return;
  current_ = row;
  Notify([](DataLink* link) { link->CurrentChanged(); });
}

void Query::MoveTo(long row) {
  if (!Active()) throw Error(Prefix() + "Cannot perform this operation on a closed dataset");
  if (rowCount_ == 0) return;
  row = std::clamp(row, 0L, static_cast<long>(rowCount_) - 1);
  if (row == current_) return;
  const std::uint64_t generation = generation_;
  CheckBrowseMode();
  // A post that read the rows anew has made the edited row current again: stay there.
  if (generation != generation_ || !Active()) return;
  SetCurrent(row);
}

void Query::Next() {
  if (current_ + 1 < static_cast<long>(rowCount_)) MoveTo(current_ + 1);
}

void Query::Prior() {
  if (current_ > 0) MoveTo(current_ - 1);
}

bool Query::Locate(const std::string& fieldName, std::int64_t value) {
  if (!Active()) throw Error(Prefix() + "Cannot perform this operation on a closed dataset");
  const Field& field = FieldByName(fieldName);
  for (std::size_t row = 0; row < rowCount_; ++row) {
    const Value v = field.ValueAt(row);
    const auto* n = std::get_if<std::int64_t>(&v);
    if (n != nullptr && *n == value) {
      MoveTo(static_cast<long>(row));
      return static_cast<long>(row) == current_;
    }
  }
  return false;
}

void Query::Edit() {
  CheckActiveRow();
  if (state_ == DataSetState::Edit) return;
  editBuffer_.clear();
  for (const auto& f : fields_) editBuffer_.push_back(f->OldValue());
  state_ = DataSetState::Edit;
  modified_ = false;
  Notify([](DataLink* link) { link->StateChanged(); });
}

void Query::Cancel() {
  if (state_ != DataSetState::Edit) return;
  state_ = DataSetState::Browse;
  editBuffer_.clear();
  modified_ = false;
  Notify([](DataLink* link) {
    link->StateChanged();
    link->RecordChanged(nullptr);
  });
  if (AfterCancel) AfterCancel(*this);
}

void Query::CheckBrowseMode() {
  if (state_ != DataSetState::Edit) return;
  if (modified_)
    Post();
  else
    Cancel();
}

void Query::CheckHasUpdate(const std::string& sql, const char* what) const {
  if (UpdateObject == nullptr || sql.empty())
    throw Error(Prefix() + "Cannot " + what + " this dataset: it has no statement for it");
}

std::vector<Value> Query::RowParams(const std::vector<std::string>& names) const {
  std::vector<Value> values;
  values.reserve(names.size());
  for (const std::string& name : names) {
    const bool old = name.size() > 4 && SameText(name.substr(0, 4), "OLD_");
    if (Field* f = FindField(old ? name.substr(4) : name))
      values.push_back(old ? f->OldValue() : f->AsValue());
    else if (Field* plain = FindField(name))
      values.push_back(plain->AsValue());
    else
      values.emplace_back();
  }
  return values;
}

std::unique_ptr<Statement> Query::RunUpdate(const std::string& sql) {
  // A connection let go of after its server went away says so, not that its transaction ended.
  Database& database = OpenConnection();
  EnsureTransaction();
  const ParsedStatement parsed = ParseNamedParameters(sql);
  const std::vector<Value> values = RowParams(parsed.names);
  auto statement = std::make_unique<Statement>(database, ActiveTransaction(), parsed.text);
  if (OnExecute) OnExecute(sql, values);
  statement->Execute(values);
  return statement;
}

void Query::Post() {
  if (state_ != DataSetState::Edit) return;
  for (const auto& f : fields_)
    if (f->Required() && !f->Calculated() &&
        IsNull(editBuffer_[static_cast<std::size_t>(f->Index())]))
      throw Error("Field '" + f->DisplayName() + "' must have a value");
  CheckHasUpdate(UpdateObject ? UpdateObject->ModifySQL : std::string(), "modify");
  if (RunUpdate(UpdateObject->ModifySQL)->RowsChanged() == 0)
    throw RowNotFound(
        RowNotFound::Action::Modify,
        Prefix() + "The row to modify was not found; another user may have deleted it");
  const auto row = static_cast<std::size_t>(current_);
  for (const auto& f : fields_)
    if (!f->Calculated()) f->column_.Set(row, editBuffer_[static_cast<std::size_t>(f->Index())]);
  state_ = DataSetState::Browse;
  editBuffer_.clear();
  modified_ = false;
  ComputeCalculated(row);
  Notify([](DataLink* link) {
    link->StateChanged();
    link->RecordChanged(nullptr);
  });
  if (AfterPost) AfterPost(*this);
}

void Query::Delete() {
  CheckActiveRow();
  CheckHasUpdate(UpdateObject ? UpdateObject->DeleteSQL : std::string(), "delete from");
  if (state_ == DataSetState::Edit) Cancel();
  struct Flag {
    bool& flag;
    explicit Flag(bool& f) : flag(f) { flag = true; }
    ~Flag() { flag = false; }
  } deleting(deleting_);
  if (RunUpdate(UpdateObject->DeleteSQL)->RowsChanged() == 0)
    throw RowNotFound(
        RowNotFound::Action::Delete,
        Prefix() + "The row to delete was not found; another user may have deleted it");
  const auto row = static_cast<std::size_t>(current_);
  for (auto& f : fields_) f->column_.Erase(row);
  --rowCount_;
  current_ = rowCount_ == 0 ? -1 : std::min(current_, static_cast<long>(rowCount_) - 1);
  Notify([](DataLink* link) { link->DataSetChanged(); });
  if (AfterDelete) AfterDelete(*this);
}

void Query::RefreshRecord() {
  CheckActiveRow();
  CheckBrowseMode();
  if (UpdateObject == nullptr || UpdateObject->RefreshSQL.empty() || current_ < 0) return;
  const std::unique_ptr<Statement> refreshed = RunUpdate(UpdateObject->RefreshSQL);
  Statement& statement = *refreshed;
  if (!statement.Fetch()) throw Error(Prefix() + "Record not found");
  const auto row = static_cast<std::size_t>(current_);
  for (auto& f : fields_) {
    if (f->Calculated()) continue;
    for (std::size_t c = 0; c < statement.OutputCount(); ++c)
      if (SameText(statement.OutputName(c), f->FieldName())) {
        f->column_.Set(row, f->Convert(ReadVar(statement.Output(c), *f)));
        break;
      }
  }
  while (statement.Fetch()) {
  }
  ComputeCalculated(row);
  Notify([](DataLink* link) { link->RecordChanged(nullptr); });
}

std::size_t Query::MemoryBytes() const {
  std::size_t total = 0;
  for (const auto& f : fields_) total += f->column_.MemoryBytes();
  return total;
}

}  // namespace mirolet::data
