#pragma once
// The rows of a query as a table model: one model row per query row (in the query's order),
// one model column per column definition. It follows the query as a data link and passes the
// query's own notifications on as signals.

#include <QAbstractTableModel>

#include <functional>
#include <vector>

#include "data/query.h"
#include "grid/grid_types.h"

namespace mirolet::grid {

class QueryTableModel : public QAbstractTableModel, private data::DataLink {
  Q_OBJECT

 public:
  explicit QueryTableModel(QObject* parent = nullptr);
  ~QueryTableModel() override;

  // A query that outlives the model must be detached (null) before the model goes; one that
  // goes first (a window's member, destroyed before the window's child widgets) needs nothing.
  void SetQuery(data::Query* query);
  data::Query* Query() const { return query_; }
  void SetColumns(std::vector<ColumnDef> columns);
  const std::vector<ColumnDef>& Columns() const { return columns_; }
  const ColumnDef& Column(int column) const {
    return columns_.at(static_cast<std::size_t>(column));
  }
  void SetEditable(bool editable);
  bool Editable() const { return editable_; }

  // The field a column shows, or null (no query, or no such field).
  data::Field* FieldOf(int column) const;
  // The character set of the column's text (NONE for a column without a field).
  const data::CharacterSet& TextSet(int column) const;
  data::Field* FindField(const QString& name) const;
  // A row's value; the current row being edited gives its edited value.
  data::Value RawValue(int row, const data::Field& field) const;
  data::Value RawValue(int row, int column) const;
  // The cell as text; a check box reads "Yes" or "No".
  QString DisplayText(int row, int column) const;
  // The text an editor opens with: as shown, without a CHAR column's padding.
  QString EditText(int row, int column) const;
  QString Caption(int column) const;
  // Whether the column's cells can be edited in place.
  bool ColumnEditable(int column) const;
  int QueryRow() const;  // the query's current row, -1 when none
  // Whether the rows the views know are the query's rows: not while a change of the query's
  // rows is reaching them (a deleted row is being taken away).
  bool InStep() const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Puts the query's row in editing and sets the field (text encoded in its column's character
  // set; text longer than the column holds, or with a character the set has no bytes for, is
  // refused). A value equal to the current one, or the text shown left as it was, changes
  // nothing. Errors go to OnError and refuse the edit.
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

  std::function<void(const std::exception&)> OnError;
  // Asked before the row in editing is posted: the view gives the text of its open editor
  // (through setData), so that the row is posted whole or not at all.
  std::function<void()> GiveEditorValues;
  // A value typed into the row in editing that its field refused: the row cannot be posted
  // until it is corrected or the edit is cancelled.
  bool HasRefusedValue() const { return !refused_.empty(); }
  // Asked when the end of its transaction closes the query: whether the views may keep its
  // rows until it is read again (the close is then passed on later, or not at all when the
  // rows read anew are as many). Without it every close resets the model at once.
  std::function<bool()> MayKeepRowsAcrossReopen;
  // The views were told of these cells' change (rows and columns as the model's).
  void NotifyCellsChanged(const QList<QModelIndex>& cells);
  // Around every read of the query (see data::DataLink::DataSetReadBegins): the model itself is
  // not told of the rows until the read is done.
  std::function<void()> ReadBegins;
  std::function<void()> ReadOver;
  // Closed and not yet told: the views still show the rows read before.
  bool KeepsClosedRows() const { return closePending_; }

 signals:
  void QueryReset();  // opened or closed: the model was reset
  // Closed and read anew with as many rows as before, in place of QueryReset: the views kept
  // their rows, which now show the new values; no cell has been told of its change yet.
  void QueryReread();
  void QueryReopened();        // after QueryReset for an open: the rows were read anew
  void QueryRowRemoved();      // a row deleted: its removal has reached the views
  void QueryCurrentChanged();  // another query row became current
  void QueryStateChanged();    // browse / edit
  void QueryRecordChanged();   // a value of the current row

 private:
  void DataSetChanged() override;
  void DataSetClosedByTransaction() override;
  void DataSetOpened() override;
  void RowRemoved(std::size_t row) override;
  void DataSetDestroyed() override;
  void RecordChanged(const data::Field* field) override;
  void CurrentChanged() override;
  void StateChanged() override;
  void UpdateRecord() override;
  void DataSetReadBegins() override {
    if (ReadBegins) ReadBegins();
  }
  void DataSetReadOver() override {
    if (ReadOver) ReadOver();
  }
  void ResolveFields();
  void Reset();
  void FinishClose();
  // The current row's cells changed: those of one field, or all of them.
  void EmitCurrentRowChanged(const data::Field* field = nullptr);
  data::Value ToFieldValue(int column, const data::Field& field, const QVariant& value) const;
  // Keeps a refused typed value on the row in editing (shown in its cell, refusing the post)
  // and says why, unless the post is asking.
  bool Refuse(const QModelIndex& index, const QVariant& value, const std::exception& error);
  void ForgetRefused(int column);
  void ForgetAllRefused();
  const QString* RefusedText(int row, int column) const;

  data::Query* query_ = nullptr;
  std::vector<ColumnDef> columns_;
  std::vector<int> fieldIndex_;  // per column, -1 when unresolved
  bool editable_ = false;
  int rows_ = 0;               // as last told to the views
  bool removing_ = false;      // a deleted row is being taken away from the views
  bool closePending_ = false;  // closed, the views not yet told: they keep rows_ rows
  struct RefusedValue {
    int column;
    QString text;
    std::exception_ptr error;
  };
  std::vector<RefusedValue> refused_;  // of the query's current row, in editing
  std::vector<RefusedValue>::iterator FindRefused(int column);
  bool quietRefusals_ = false;  // the post asks: it says why itself
};

}  // namespace mirolet::grid
