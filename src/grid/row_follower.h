#pragma once
// Keeps a grid view's current row and its query's current row in step. The view asks before it
// leaves a row (an open editor's text is posted with the row being left; a refused post keeps
// the view where it was); a move of the view moves the query; a move of the query, its rows read
// anew or a row taken away moves the view. A shown row (after the grid's sort and filter) is not
// a query row: the proxy maps one onto the other.

#include <QObject>

#include <exception>
#include <functional>

class QModelIndex;

namespace mirolet::grid {

class GridProxy;
class GridTableView;
class QueryTableModel;
class RowSelectionModel;

class RowFollower : public QObject {
 public:
  RowFollower(QueryTableModel& model, GridProxy& proxy, GridTableView& view,
              RowSelectionModel& selection, QObject* parent);

  // The query's current row as shown, -1 when it has none or the filter hides it.
  int ShownQueryRow() const;
  // The query row of the view's current row, -1 when it has none.
  int ViewQueryRow() const;
  // The view's current column, or the first column as shown when it has none.
  int CurrentColumn() const;

  enum class Scroll { ToRow, No };
  // The view takes the query's row and, unless told not to, scrolls there (once shown, when
  // hidden).
  void SyncViewToQuery(Scroll scroll = Scroll::ToRow);
  // The same, once control is back in the event loop.
  void SyncViewLater();
  // Makes the shown row the query's current, an open editor's text first written into the row
  // being left.
  void MoveToShownRow(int shownRow);
  // Called when the view shows: a scroll put off while it was hidden is done now.
  void ScrollIfPutOff();

  // Asked by the selection before the view leaves its row; false keeps it there.
  bool BeforeRowChange(const QModelIndex& to);
  // The view has moved: the query follows.
  void ViewCurrentRowChanged(const QModelIndex& current);

  // An error met now, and one met in the middle of the view's own action (reported later).
  std::function<void(const std::exception&)> OnError;
  std::function<void(std::exception_ptr)> OnErrorLater;
  // After a move made or refused here, for what shows the current row (the navigator).
  std::function<void()> Moved;

 private:
  void Notify();

  QueryTableModel& model_;
  GridProxy& proxy_;
  GridTableView& view_;
  RowSelectionModel& selection_;
  bool scrollOnShow_ = false;  // the view moved while hidden: it scrolls there once shown
};

}  // namespace mirolet::grid
