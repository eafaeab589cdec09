#pragma once
// A data grid with its one table view: the rows of a query with sorting by a header click, a
// filter drop-down in every header, movable and resizable columns, an optional footer of
// summaries over the rows shown, the style sheet, copy of the selected rows (as text and as an
// HTML table), a context menu, printing, PDF and spreadsheets of what it shows (written by the
// output room from the grid's report), larger text on demand, and
// for editable grids in-place editors, deleting and a navigator bar. There is no inserting.
//
// The grid follows its query through a data link; the view's current row and the query's
// current row follow each other. A query that outlives the grid must be detached with
// SetDataSet(nullptr) before the grid goes; a query that goes first (a window's member,
// destroyed before the window's child widgets) needs nothing, and the grid does not touch it
// while it is destroyed itself.

#include <QStringList>
#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "grid/grid_style.h"
#include "grid/grid_types.h"
#include "grid/navigator_bar.h"
#include "grid/server_wait.h"

class QAbstractButton;
class QAction;
class QFrame;
class QMimeData;
class QScrollBar;
class QTableView;

namespace mirolet::data {
class Query;
}

namespace mirolet::output {
struct ReportContent;
}

namespace mirolet::grid {

class FilterBar;
class FilterHeaderView;
class FilterPopup;
class FooterBar;
class FooterSummaries;
class GridDelegate;
class GridMenu;
class GridProxy;
class GridTableView;
class QueryTableModel;
class RowFollower;
class RowSelectionModel;

class DataGrid : public QWidget {
  Q_OBJECT

 public:
  explicit DataGrid(QWidget* parent = nullptr);
  ~DataGrid() override;

  void SetDataSet(data::Query* query);
  data::Query* DataSet() const;
  // Sets the columns, left to right; clears the sort and the filters.
  void SetColumns(std::vector<ColumnDef> columns);
  const std::vector<ColumnDef>& Columns() const;
  // The column with this component name, -1 when none.
  int ColumnIndex(const QString& name) const;
  // Footer shown when not empty.
  void SetFooter(std::vector<FooterSummary> summaries);
  // Read-only views allow no editing and no deleting at all.
  void SetEditable(bool editable);
  bool Editable() const { return editable_; }
  void SetNavigatorVisible(bool visible);
  void SetStyleSheet(const GridStyleSheet& sheet);
  const GridStyleSheet& StyleSheet() const { return sheet_; }

  QTableView* View() const;
  // Widens or narrows every column to its caption and its cells, as the view's own
  // resizeColumnsToContents does, at a fraction of its cost.
  void FitColumnsToContents();
  // The text shown under the column of that summary's field.
  QString FooterText(const QString& fieldName) const;
  int RowCountShown() const;

  // Sorting: column -1 is the query's own order.
  void SortByColumn(int column, Qt::SortOrder order);
  // Filters: the value a column's cells must show (as shown; "" for empty cells).
  void SetColumnFilter(int column, std::optional<QString> shownValue);
  std::optional<QString> ColumnFilter(int column) const;
  void ClearFilters();
  // The entries of a column's filter list after "(All)": distinct values as shown.
  QStringList ColumnFilterValues(int column) const;
  // Opens a column's filter list as a click on its header button does.
  FilterPopup* ShowFilterPopup(int column);
  // The active filter as the filter bar shows it; empty when none.
  QString FilterText() const;

  // The query's current row as shown, its values being edited included: a line
  // "Caption: text" for each column in the order shown. Empty when there is no current row.
  QString CurrentRowText() const;
  // The selected rows as Ctrl+C copies them: tab-separated, with a header line of captions.
  QString SelectedRowsText() const;
  // The same rows as an HTML table, and both on one clipboard entry as Ctrl+C puts them.
  QString SelectedRowsHtml() const;
  QMimeData* SelectedRowsMimeData() const;
  void CopySelectedRows();

  // A window's own item for the context menu: it goes at the top, above the grid's items, and
  // its shortcut works while the view has the focus.
  void AddContextAction(QAction* action);
  // An item of the context menu for the focused column: enabled only on the columns
  // `appliesTo` accepts, kept so as the focus moves (its shortcut follows it too).
  void AddColumnContextAction(QAction* action, std::function<bool(const ColumnDef&)> appliesTo);
  // The column (an index into Columns()) that has the focus, -1 when none.
  int CurrentColumn() const;
  // Opens the context menu at a global position, as a right click does.
  void OpenContextMenu(const QPoint& globalPos);
  GridMenu* ContextMenu() const { return menu_; }

  // The practice a report names in its heading (the connection target), asked when printing.
  void SetReportSource(std::function<QString()> practice);
  // What a report of the grid holds now: the rows shown in their order, the columns as shown,
  // the footer in full, the window's caption, the practice and the filters.
  output::ReportContent ShownReport() const;
  void PrintPreview();
  void Print();
  void SaveAsPdf();
  // Asks for a file, then writes what the grid shows as an Excel workbook or as CSV.
  void SaveAsSpreadsheet();

  // The words of the progress shown while the query reads, and of a read stopped by the user.
  void SetReadTexts(ReadTexts texts);

  // Larger text: +1, -1, 0 (back to 100 %). Zoom() is the factor now shown.
  void ZoomBy(int direction);
  double Zoom() const;

  // Writes what is typed into an open in-place editor into the current row (which goes into
  // editing) and closes the editor; does not post. Throws the error that refuses the value
  // (a character that cannot be stored, ...), the editor closed all the same.
  void CommitPendingEdit();

  QAbstractButton* NavigatorButtonWidget(NavigatorButton which) const;
  FilterHeaderView* Header() const;
  FooterBar* Footer() const;
  FilterBar* FilterBox() const;

  // Every error raised by a grid action (post refused, delete refused, a character that
  // cannot be stored, ...) goes here. Errors met while the view is in the middle of a mouse or
  // key action are reported once that action has ended.
  std::function<void(const std::exception&)> OnError;
  // Left-button double click on the view.
  std::function<void()> OnDoubleClick;
  // Enter or Return on a read-only view, and a left double click when OnDoubleClick is not set.
  std::function<void()> OnActivate;
  // Asked by the grid's own delete (Ctrl+Del) first; the navigator's delete does not ask.
  // Without it the grid asks "Delete record?" itself.
  std::function<bool()> ConfirmDelete;

 signals:
  // What the grid shows changed: its rows, their order, a filter or a value shown.
  void ShownChanged();
  // The query was closed or taken away: the grid shows nothing of it.
  void QueryClosed();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The constructor's steps: the parts, then what each follows.
  void SetUpView();
  void LayOut();
  void FollowModel();
  void FollowRowsShown();
  void FollowCurrentRow();
  void FollowHeader();
  void BindViewRequests();
  void BindMenu();
  void BindPostKeys();
  void FollowSidewaysScroll();
  void FollowReads();

  void Report(const std::exception& error);
  void ReportLater(std::exception_ptr error);
  template <class Fn>
  void RunAction(Fn action);

  void QueryReset();
  void AfterFilterChanged();
  void UpdateNavigator();
  void UpdateColumnActions();
  void UpdateFilterBar();
  void UpdateScrollBar();
  void ApplyColumnWidths();
  // Every column at its width at 100 % times the zoom now shown.
  void ResizeColumnsToZoom();
  void ApplyStyleSheet();
  std::vector<int> ColumnsAsShown() const;
  void NavigatorClicked(NavigatorButton which);
  void DeleteAsked();
  void CancelAsked();
  void DoubleClicked();

  QueryTableModel* model_;
  GridProxy* proxy_;
  QFrame* frame_;
  GridTableView* view_;
  FilterHeaderView* header_;
  RowSelectionModel* selection_;
  GridDelegate* delegate_;
  FooterBar* footer_;
  FilterBar* filterBar_;
  NavigatorBar* navigator_;
  QScrollBar* scroll_;
  GridMenu* menu_;
  // The query's read words are the grid's (SetReadTexts): its wait and its stop message say them.
  void GiveReadWords();
  ReadTexts readTexts_;
  RowFollower* follower_ = nullptr;  // the view's and the query's current rows in step
  std::unique_ptr<FooterSummaries> footerSummaries_;
  struct ColumnAction {
    QAction* action;
    std::function<bool(const ColumnDef&)> appliesTo;
  };
  std::vector<ColumnAction> columnActions_;
  QAction* postKeys_;  // Ctrl+Enter: the navigator's post, from the keyboard

  GridStyleSheet sheet_;
  bool editable_ = false;
  std::function<QString()> reportSource_;
  int zoomStep_ = 0;
  std::vector<double> baseWidths_;  // each column's width at 100 %
  bool zooming_ = false;
};

}  // namespace mirolet::grid
