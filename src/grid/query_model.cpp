#include "grid/query_model.h"

#include <QDate>
#include <QLocale>
#include <QScopedValueRollback>

#include <algorithm>
#include <cctype>

#include "data/field.h"
#include "grid/cell_text.h"
#include "grid/text_codec.h"
#include "grid/typed_date.h"
#include "grid/unstorable_character.h"

namespace mirolet::grid {

QueryTableModel::QueryTableModel(QObject* parent) : QAbstractTableModel(parent) {}

// A query that went first has detached itself (DataSetDestroyed); one still here is alive.
QueryTableModel::~QueryTableModel() {
  if (query_ != nullptr) query_->RemoveLink(this);
}

void QueryTableModel::DataSetDestroyed() {
  SetQuery(nullptr);
}

void QueryTableModel::SetQuery(data::Query* query) {
  closePending_ = false;
  beginResetModel();
  if (query_ != nullptr) query_->RemoveLink(this);
  query_ = query;
  if (query_ != nullptr) query_->AddLink(this);
  ResolveFields();
  rows_ = query_ != nullptr && query_->Active() ? static_cast<int>(query_->RecordCount()) : 0;
  endResetModel();
  emit QueryReset();
}

void QueryTableModel::SetColumns(std::vector<ColumnDef> columns) {
  closePending_ = false;
  beginResetModel();
  columns_ = std::move(columns);
  ResolveFields();
  endResetModel();
  emit QueryReset();
}

void QueryTableModel::SetEditable(bool editable) {
  if (editable_ == editable) return;
  editable_ = editable;
  if (rows_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
}

void QueryTableModel::ResolveFields() {
  fieldIndex_.assign(columns_.size(), -1);
  if (query_ == nullptr) return;
  for (std::size_t c = 0; c < columns_.size(); ++c)
    if (const data::Field* f = FindField(columns_[c].fieldName)) fieldIndex_[c] = f->Index();
}

data::Field* QueryTableModel::FindField(const QString& name) const {
  return query_ != nullptr ? query_->FindField(name.toStdString()) : nullptr;
}

data::Field* QueryTableModel::FieldOf(int column) const {
  if (query_ == nullptr || column < 0 || column >= static_cast<int>(fieldIndex_.size()))
    return nullptr;
  const int i = fieldIndex_[static_cast<std::size_t>(column)];
  if (i < 0 || static_cast<std::size_t>(i) >= query_->FieldCount()) return nullptr;
  return &query_->Fields(static_cast<std::size_t>(i));
}

int QueryTableModel::QueryRow() const {
  return query_ != nullptr && query_->Active() ? static_cast<int>(query_->RecNo()) : -1;
}

bool QueryTableModel::InStep() const {
  return !removing_ && (query_ == nullptr ||
                        rows_ == (query_->Active() ? static_cast<int>(query_->RecordCount()) : 0));
}

data::Value QueryTableModel::RawValue(int row, const data::Field& field) const {
  if (query_ == nullptr || !query_->Active() || row < 0 ||
      static_cast<std::size_t>(row) >= query_->RecordCount())
    return {};
  if (row == query_->RecNo() && query_->State() == data::DataSetState::Edit) return field.AsValue();
  return field.ValueAt(static_cast<std::size_t>(row));
}

data::Value QueryTableModel::RawValue(int row, int column) const {
  const data::Field* field = FieldOf(column);
  return field != nullptr ? RawValue(row, *field) : data::Value{};
}

const data::CharacterSet& QueryTableModel::TextSet(int column) const {
  const data::Field* field = FieldOf(column);
  return field != nullptr ? field->TextSet() : data::NoCharacterSet();
}

QString QueryTableModel::DisplayText(int row, int column) const {
  return CellText(RawValue(row, column), Column(column).kind, TextSet(column));
}

namespace {

// Trailing blanks: a CHAR column's padding, which the server neither counts nor keeps apart.
QString WithoutTrailingBlanks(QString text) {
  qsizetype end = text.size();
  while (end > 0 && text[end - 1] == QLatin1Char(' ')) --end;
  text.truncate(end);
  return text;
}

}  // namespace

QString QueryTableModel::EditText(int row, int column) const {
  // A CHAR column's padding is the server's, not the user's: an editor opens at the text's
  // end, so that a letter typed there is appended, and the server pads again what is written.
  const data::Field* field = FieldOf(column);
  const QString text = DisplayText(row, column);
  return field != nullptr && field->TextPadded() ? WithoutTrailingBlanks(text) : text;
}

QString QueryTableModel::Caption(int column) const {
  const ColumnDef& def = Column(column);
  if (!def.caption.isEmpty()) return def.caption;
  if (const data::Field* f = FieldOf(column)) return QString::fromStdString(f->DisplayName());
  return def.fieldName;
}

bool QueryTableModel::ColumnEditable(int column) const {
  const data::Field* field = FieldOf(column);
  return editable_ && field != nullptr && !field->Calculated() &&
         Column(column).kind != ColumnKind::CheckBox;
}

int QueryTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

int QueryTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant QueryTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rows_) return {};
  if (role == Qt::DisplayRole || role == Qt::EditRole)
    if (const QString* refused = RefusedText(index.row(), index.column())) return *refused;
  const ColumnDef& def = Column(index.column());
  const bool check = def.kind == ColumnKind::CheckBox;
  switch (role) {
    case Qt::DisplayRole:
      if (check) return {};
      return DisplayText(index.row(), index.column());
    case Qt::EditRole: {
      const data::Value v = RawValue(index.row(), index.column());
      if (def.kind == ColumnKind::Date) {
        if (const auto* d = std::get_if<data::Date>(&v)) return ToQDate(*d);
        return QDate();
      }
      if (check) return IsTicked(v);
      if (def.kind == ColumnKind::Money && !data::IsNull(v))
        return QString::fromStdString(data::ValueAsString(v));
      return EditText(index.row(), index.column());
    }
    case Qt::CheckStateRole:
      if (!check) return {};
      return IsTicked(RawValue(index.row(), index.column())) ? Qt::Checked : Qt::Unchecked;
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
      if (check) return DisplayText(index.row(), index.column());
      return {};
    case Qt::TextAlignmentRole:
      if (def.kind == ColumnKind::Number || def.kind == ColumnKind::Money)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
      if (check) return QVariant::fromValue(Qt::AlignCenter);
      return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
      return {};
  }
}

QVariant QueryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
  if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return Caption(section);
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
  return {};
}

Qt::ItemFlags QueryTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
  if (ColumnEditable(index.column())) f |= Qt::ItemIsEditable;
  return f;
}

namespace {

// "Field 'X': " and the message, so that a refusal names the field it is about.
std::string AboutField(const data::Field& field, const std::string& message) {
  std::string text = message;
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return "Field '" + field.DisplayName() + "': " + text;
}

}  // namespace

data::Value QueryTableModel::ToFieldValue(int column, const data::Field& field,
                                          const QVariant& value) const {
  const ColumnKind kind = Column(column).kind;
  if (!value.isValid() || value.isNull()) return field.Convert({});
  if (value.typeId() == QMetaType::QDate) {
    const QDate date = value.toDate();
    return field.Convert(date.isValid() ? data::Value{FromQDate(date)} : data::Value{});
  }
  if (kind == ColumnKind::Date) {
    // A date as typed: the whole text read in the locale's order, or refused.
    const QString text = value.toString();
    const QLocale locale = QLocale::system();
    const QDate today = QDate::currentDate();
    const TypedDate typed = ReadTypedDate(text, locale, today);
    if (typed.kind == TypedDate::Kind::NotADate)
      throw data::Error("Field '" + field.DisplayName() + "' takes a date such as " +
                        locale.toString(today, QLocale::ShortFormat).toStdString() + "; '" +
                        text.toStdString() + "' is not one");
    return field.Convert(typed.kind == TypedDate::Kind::Date ? data::Value{FromQDate(typed.date)}
                                                             : data::Value{});
  }
  // Text typed by the user; an empty text stores an empty value.
  const QString text = value.toString();
  if (text.isEmpty()) return field.Convert({});
  if (field.DataType() == data::FieldType::String && field.TextLength() > 0) {
    // Trailing blanks do not count, as the server does not count them (a CHAR column's padding
    // comes back with the value).
    const qsizetype length = CharacterCount(WithoutTrailingBlanks(text));
    if (length > field.TextLength())
      throw data::Error("Field '" + field.DisplayName() + "' holds at most " +
                        std::to_string(field.TextLength()) + " characters; the text has " +
                        std::to_string(length));
  }
  try {
    return field.Convert(EncodeText(field.TextSet(), text));
  } catch (const UnstorableCharacter& e) {
    throw UnstorableCharacter(AboutField(field, e.what()));
  }
}

bool QueryTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !index.isValid() || !ColumnEditable(index.column()) ||
      query_ == nullptr || !query_->Active() || index.row() >= rows_)
    return false;
  data::Field& field = *FieldOf(index.column());
  data::Value v;
  // Text the user left as it was keeps its bytes, even those that do not decode cleanly.
  const bool unchanged = std::holds_alternative<std::string>(RawValue(index.row(), field)) &&
                         value.typeId() == QMetaType::QString &&
                         (value.toString() == DisplayText(index.row(), index.column()) ||
                          value.toString() == EditText(index.row(), index.column()));
  try {
    if (!unchanged) v = ToFieldValue(index.column(), field, value);
  } catch (const std::exception& e) {
    return Refuse(index, value, e);
  }
  try {
    if (index.row() != query_->RecNo()) {
      query_->MoveTo(index.row());
      if (index.row() != query_->RecNo()) return false;
    }
    ForgetRefused(index.column());
    if (unchanged || field.AsValue() == v) return true;
    query_->Edit();
    field.SetValue(v);
    return true;
  } catch (const std::exception& e) {
    if (OnError) OnError(e);
    return false;
  }
}

bool QueryTableModel::Refuse(const QModelIndex& index, const QVariant& value,
                             const std::exception& error) {
  try {
    // The typed value stays on its row, which stays in editing: what was typed is not lost,
    // and the row cannot be posted without it.
    if (index.row() == query_->RecNo()) {
      query_->Edit();
      const auto kept = FindRefused(index.column());
      RefusedValue refused{index.column(), value.toString(), std::current_exception()};
      if (kept != refused_.end())
        *kept = std::move(refused);
      else
        refused_.push_back(std::move(refused));
      emit dataChanged(index, index);
    }
  } catch (const std::exception& e) {
    if (OnError) OnError(e);
    return false;
  }
  if (OnError && !quietRefusals_) OnError(error);
  return false;
}

std::vector<QueryTableModel::RefusedValue>::iterator QueryTableModel::FindRefused(int column) {
  return std::find_if(refused_.begin(), refused_.end(),
                      [column](const RefusedValue& r) { return r.column == column; });
}

void QueryTableModel::ForgetRefused(int column) {
  const auto kept = FindRefused(column);
  if (kept == refused_.end()) return;
  refused_.erase(kept);
  const int row = QueryRow();
  if (row >= 0 && row < rows_) emit dataChanged(index(row, column), index(row, column));
}

void QueryTableModel::ForgetAllRefused() {
  while (!refused_.empty()) ForgetRefused(refused_.back().column);
}

const QString* QueryTableModel::RefusedText(int row, int column) const {
  if (refused_.empty() || row != QueryRow()) return nullptr;
  for (const RefusedValue& r : refused_)
    if (r.column == column) return &r.text;
  return nullptr;
}

void QueryTableModel::UpdateRecord() {
  {
    const QScopedValueRollback quiet(quietRefusals_, true);
    if (GiveEditorValues) GiveEditorValues();
  }
  if (!refused_.empty()) std::rethrow_exception(refused_.front().error);
}

// ---- notifications of the query -------------------------------------------------------

void QueryTableModel::Reset() {
  closePending_ = false;
  refused_.clear();
  beginResetModel();
  ResolveFields();
  rows_ = query_->Active() ? static_cast<int>(query_->RecordCount()) : 0;
  endResetModel();
  emit QueryReset();
}

void QueryTableModel::DataSetChanged() {
  Reset();
}

void QueryTableModel::DataSetClosedByTransaction() {
  // A list read again after a save (closed by the commit, opened at once) reaches the views
  // as one change: they keep their rows meanwhile, and only cells that changed are drawn
  // again. Should the query stay closed, the views hear of it once control is back in the
  // event loop (a nested one included: an error box over a failed open).
  if (rows_ > 0 && !closePending_ && MayKeepRowsAcrossReopen && MayKeepRowsAcrossReopen()) {
    closePending_ = true;
    QMetaObject::invokeMethod(this, &QueryTableModel::FinishClose, Qt::QueuedConnection);
    return;
  }
  Reset();
}

void QueryTableModel::FinishClose() {
  if (closePending_) Reset();
}

void QueryTableModel::DataSetOpened() {
  const std::vector<int> fieldsBefore = fieldIndex_;
  ResolveFields();
  if (closePending_ && fieldIndex_ == fieldsBefore &&
      static_cast<std::size_t>(rows_) == query_->RecordCount()) {
    closePending_ = false;
    emit QueryReread();
  } else {
    Reset();
  }
  emit QueryReopened();
}

void QueryTableModel::NotifyCellsChanged(const QList<QModelIndex>& cells) {
  for (const QModelIndex& cell : cells) emit dataChanged(cell, cell);
}

void QueryTableModel::RowRemoved(std::size_t row) {
  // Only the row goes: the views keep their sorting, filters, scrolling and selection.
  const int removed = static_cast<int>(row);
  if (removed >= rows_ || closePending_) return Reset();
  {
    // Until the removal has reached every view (a sorting proxy renumbers its rows last), the
    // views' rows are not yet the query's.
    const QScopedValueRollback removing(removing_, true);
    beginRemoveRows({}, removed, removed);
    --rows_;
    endRemoveRows();
  }
  emit QueryRowRemoved();
}

void QueryTableModel::EmitCurrentRowChanged(const data::Field* field) {
  const int row = QueryRow();
  if (row < 0 || row >= rows_ || columns_.empty()) return;
  if (field == nullptr) {
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    return;
  }
  for (std::size_t c = 0; c < fieldIndex_.size(); ++c)
    if (fieldIndex_[c] == field->Index()) {
      const QModelIndex cell = index(row, static_cast<int>(c));
      emit dataChanged(cell, cell);
    }
}

void QueryTableModel::RecordChanged(const data::Field* field) {
  EmitCurrentRowChanged(field);
  emit QueryRecordChanged();
}

void QueryTableModel::CurrentChanged() {
  emit QueryCurrentChanged();
}

void QueryTableModel::StateChanged() {
  // The values follow by RecordChanged where they change (a cancel, a post); a refused value
  // goes with the edit it belonged to.
  if (query_ == nullptr || query_->State() != data::DataSetState::Edit) ForgetAllRefused();
  emit QueryStateChanged();
}

}  // namespace mirolet::grid
