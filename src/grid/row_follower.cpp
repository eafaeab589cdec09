#include "grid/row_follower.h"

#include <QHeaderView>
#include <QScopeGuard>
#include <QTimer>

#include "data/query.h"
#include "grid/grid_proxy.h"
#include "grid/grid_view.h"
#include "grid/query_model.h"

namespace mirolet::grid {

RowFollower::RowFollower(QueryTableModel& model, GridProxy& proxy, GridTableView& view,
                         RowSelectionModel& selection, QObject* parent)
    : QObject(parent), model_(model), proxy_(proxy), view_(view), selection_(selection) {}

void RowFollower::Notify() {
  if (Moved) Moved();
}

int RowFollower::ShownQueryRow() const {
  const int row = model_.QueryRow();
  if (row < 0 || model_.columnCount() == 0) return -1;
  return proxy_.mapFromSource(model_.index(row, 0)).row();
}

int RowFollower::CurrentColumn() const {
  const QModelIndex current = view_.currentIndex();
  if (current.isValid()) return current.column();
  const int first = view_.horizontalHeader()->logicalIndex(0);
  return first < 0 ? 0 : first;
}

int RowFollower::ViewQueryRow() const {
  const QModelIndex current = view_.currentIndex();
  return current.isValid() ? proxy_.mapToSource(current).row() : -1;
}

void RowFollower::SyncViewToQuery(Scroll scroll) {
  // The view's move to the query's row asks nothing of the query: it is there already.
  const int shown = ShownQueryRow();
  if (shown < 0) {
    selection_.clear();
    return;
  }
  const QModelIndex index = proxy_.index(shown, CurrentColumn());
  selection_.setCurrentIndex(index,
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // A hidden view would lay out its rows and header to scroll, only to lay them out again
  // when shown at its real size: it scrolls once shown.
  if (scroll == Scroll::No) return;
  if (view_.isVisible())
    view_.scrollTo(index);
  else
    scrollOnShow_ = true;
}

void RowFollower::ScrollIfPutOff() {
  if (!scrollOnShow_) return;
  scrollOnShow_ = false;
  if (view_.currentIndex().isValid()) view_.scrollTo(view_.currentIndex());
}

void RowFollower::SyncViewLater() {
  QTimer::singleShot(0, this, [this] { SyncViewToQuery(); });
}

void RowFollower::MoveToShownRow(int shownRow) {
  data::Query* query = model_.Query();
  if (query == nullptr || !query->Active() || shownRow < 0 || shownRow >= proxy_.rowCount()) return;
  const int row = proxy_.mapToSource(proxy_.index(shownRow, 0)).row();
  // The move posts the row being left, open editor's text included (or is refused with it).
  if (row != query->RecNo()) {
    try {
      query->MoveTo(row);
    } catch (const std::exception& e) {
      if (OnError) OnError(e);
    }
  }
  SyncViewToQuery();
  Notify();
}

bool RowFollower::BeforeRowChange(const QModelIndex& to) {
  data::Query* query = model_.Query();
  // While a deleted row is taken away the view may move as it likes: the view's rows are not
  // yet the query's, and the view follows the query once they are.
  if (query == nullptr || !query->Active() || !model_.InStep()) return true;
  const int row = proxy_.mapToSource(to).row();
  if (row < 0 || row == query->RecNo()) return true;
  // What is typed into an open editor belongs to the row being left: the post takes it (or is
  // refused with it) before the view moves; the query follows the view once it has moved.
  bool reopened = false;
  const QMetaObject::Connection watch =
      connect(&model_, &QueryTableModel::QueryReopened, this, [&reopened] { reopened = true; });
  const auto unwatch = qScopeGuard([&watch] { disconnect(watch); });
  try {
    query->CheckBrowseMode();
  } catch (const std::exception&) {
    // The row being left stays current, in editing, with what was typed.
    if (OnErrorLater) OnErrorLater(std::current_exception());
    SyncViewLater();
    return false;
  }
  if (reopened || !query->Active()) {
    // The post read the rows anew and made its own row current: stay there.
    SyncViewToQuery();
    SyncViewLater();
    Notify();
    return false;
  }
  return true;
}

void RowFollower::ViewCurrentRowChanged(const QModelIndex& current) {
  // The view has moved (past BeforeRowChange, or by itself when rows were taken away under
  // its current one): the query follows.
  data::Query* query = model_.Query();
  if (!current.isValid() || query == nullptr || !query->Active() || !model_.InStep()) return;
  const int row = proxy_.mapToSource(current).row();
  if (row < 0 || row == query->RecNo()) return;
  try {
    query->MoveTo(row);
  } catch (const std::exception&) {
    if (OnErrorLater) OnErrorLater(std::current_exception());
  }
  // A refused move, or a post that read the rows anew, leaves the query elsewhere.
  if (query->RecNo() != row) SyncViewLater();
  Notify();
}

}  // namespace mirolet::grid
