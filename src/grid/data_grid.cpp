/*
 * Joins a table view, header, footer, filter bar, navigator and menu into one grid over a query.
 * Data runs from the query through model_ to proxy_, which sorts and filters, and on to view_.
 * Rows therefore have two numbers, the model's and the one shown, and mapToSource leads from the
 * second to the first; columns go by their logical number wherever the user has dragged them.
 * follower_ keeps the view's current row and the query's together. Errors end in Report, at once
 * through RunAction or from the event loop through ReportLater.
 */
#include "grid/data_grid.h"

#include <QAction>
#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QMimeData>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <memory>
#include <set>

#include "data/query.h"
#include "grid/busy_cursor.h"
#include "grid/column_fit.h"
#include "grid/filter_bar.h"
#include "grid/filter_header.h"
#include "grid/filter_popup.h"
#include "grid/footer_bar.h"
#include "grid/footer_summaries.h"
#include "grid/grid_delegate.h"
#include "grid/grid_menu.h"
#include "grid/grid_proxy.h"
#include "grid/grid_view.h"
#include "grid/grid_zoom.h"
#include "grid/query_model.h"
#include "grid/row_follower.h"
#include "grid/server_wait.h"
#include "output/clipboard_html.h"
#include "output/clipboard_text.h"
#include "output/report_content.h"
#include "output/report_output.h"
#include "output/report_painter.h"
#include "output/report_preview.h"

namespace mirolet::grid {

DataGrid::DataGrid(QWidget* parent)
    : QWidget(parent),
      model_(new QueryTableModel(this)),
      proxy_(new GridProxy(model_, this)),
      frame_(new QFrame(this)),
      view_(new GridTableView(frame_)),
      header_(new FilterHeaderView(view_)),
      selection_(nullptr),
      delegate_(nullptr),
      footer_(nullptr),
      filterBar_(new FilterBar(frame_)),
      navigator_(new NavigatorBar(frame_)),
      scroll_(new QScrollBar(Qt::Horizontal, frame_)),
      menu_(new GridMenu(view_)),
      postKeys_(new QAction(this)) {
  // The order matters: SetUpView creates the selection, delegate, footer and follower that the
  // constructor has left null or unset, and the later steps lay them out, connect to them or style
  // them.
  SetUpView();
  LayOut();
  FollowModel();
  FollowRowsShown();
  FollowCurrentRow();
  FollowHeader();
  BindViewRequests();
  BindMenu();
  BindPostKeys();
  FollowSidewaysScroll();
  SetStyleSheet(GridStyleSheet{});
  UpdateNavigator();
  FollowReads();
}

void DataGrid::SetUpView() {
  view_->setHorizontalHeader(header_);
  view_->setModel(proxy_);
  // Setting a model gives the view a selection model of its own, and replacing that one does not
  // delete it. It is kept here so that it can be deleted once the view has let go of it.
  QItemSelectionModel* standard = view_->selectionModel();
  selection_ = new RowSelectionModel(proxy_, view_);
  view_->setSelectionModel(selection_);
  delete standard;
  delegate_ = new GridDelegate(view_, proxy_, model_);
  view_->setItemDelegate(delegate_);
  view_->setFrameStyle(QFrame::NoFrame);
  view_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Turning sorting on sorts at once by the header's indicator. Clearing the indicator first
  // leaves the rows in the query's own order.
  header_->setSortIndicator(-1, Qt::AscendingOrder);
  view_->setSortingEnabled(true);
  footer_ = new FooterBar(view_, frame_);
  footer_->hide();
  footerSummaries_ = std::make_unique<FooterSummaries>(*model_, *proxy_, *footer_);
  follower_ = new RowFollower(*model_, *proxy_, *view_, *selection_, this);
  follower_->OnError = [this](const std::exception& e) { Report(e); };
  follower_->OnErrorLater = [this](std::exception_ptr error) { ReportLater(std::move(error)); };
  follower_->Moved = [this] { UpdateNavigator(); };
  navigator_->hide();
  scroll_->hide();
  scroll_->setFocusPolicy(Qt::NoFocus);
  // Focus given to the grid as a whole lands on the rows, where the keys work.
  setFocusProxy(view_);
}

void DataGrid::LayOut() {
  // Rows, footer, filter bar, then the navigator beside the sideways scroll bar.
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(frame_);
  frame_->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  auto* inner = new QVBoxLayout(frame_);
  inner->setContentsMargins(frame_->frameWidth(), frame_->frameWidth(), frame_->frameWidth(),
                            frame_->frameWidth());
  inner->setSpacing(0);
  inner->addWidget(view_, 1);
  inner->addWidget(footer_);
  inner->addWidget(filterBar_);
  auto* bottom = new QHBoxLayout;
  bottom->setContentsMargins(0, 0, 0, 0);
  bottom->setSpacing(0);
  bottom->addWidget(navigator_, 0, Qt::AlignLeft);
  bottom->addWidget(scroll_, 1);
  inner->addLayout(bottom);
}

void DataGrid::FollowModel() {
  // The reference passed in is good only while the exception is being handled, so the exception
  // itself is captured for the later report. The model must therefore call OnError from within a
  // catch block.
  model_->OnError = [this](const std::exception&) { ReportLater(std::current_exception()); };
  // A post takes what the open editor holds first; a value the field refuses refuses the row.
  model_->GiveEditorValues = [this] { view_->CloseOpenEditor(GridTableView::EditorText::Write); };
  connect(model_, &QueryTableModel::QueryReset, this, &DataGrid::QueryReset);
  // Rows may be kept across a close and the reopen that follows when the view shows them in
  // the query's own order, unfiltered, and no cell is being edited: each row then stays the
  // same row of the view, and only the cells drawn with other values are drawn again.
  model_->MayKeepRowsAcrossReopen = [this] {
    return proxy_->sortColumn() < 0 && !proxy_->HasFilter() && !view_->EditorOpen();
  };
  connect(model_, &QueryTableModel::QueryReread, this, [this] {
    // The delegate names cells by their place in the view, while the model announces changes in
    // its own numbering, hence the mapping before the notice.
    QList<QModelIndex> cells = delegate_->ShownCellsChanged();
    for (QModelIndex& cell : cells) cell = proxy_->mapToSource(cell);
    model_->NotifyCellsChanged(cells);
    footerSummaries_->Recompute();  // rows out of sight may have changed too
    UpdateNavigator();
    // The view takes the query's row (its first, until the window's AfterOpen finds the row
    // it wants, a move the view follows as any other) without scrolling there: the view
    // scrolls once control is back in the event loop, to the row then current, so that a
    // list read again around the row being worked on does not jump to the top and back.
    const bool autoScroll = view_->hasAutoScroll();
    view_->setAutoScroll(false);
    follower_->SyncViewToQuery(RowFollower::Scroll::No);
    view_->setAutoScroll(autoScroll);
    // The timer is tied to this grid, so nothing runs if the grid has gone by then. The index is
    // looked up at that time and not captured, because the current row may have moved in between.
    QTimer::singleShot(0, this, [this] {
      if (view_->currentIndex().isValid()) view_->scrollTo(view_->currentIndex());
    });
  });
  connect(model_, &QueryTableModel::QueryRowRemoved, this, [this] {
    // The views have let go of the row: the view shows the row the query made current, the
    // footer covers the rows left.
    follower_->SyncViewToQuery();
    footerSummaries_->Recompute();
    UpdateNavigator();
  });
  connect(model_, &QueryTableModel::QueryCurrentChanged, this, [this] {
    // A move the view made itself has the view there already; any other, the view follows.
    if (follower_->ViewQueryRow() != model_->QueryRow()) follower_->SyncViewToQuery();
    UpdateNavigator();
  });
  connect(model_, &QueryTableModel::QueryStateChanged, this, &DataGrid::UpdateNavigator);
}

void DataGrid::FollowRowsShown() {
  // The footer covers the rows shown: it follows every change of them (a deleted row once
  // its removal has reached the views).
  const auto rowsShownChanged = [this] {
    // A signal that comes while the model is not in step is passed over, ShownChanged included.
    // For a row removed from the query, the QueryRowRemoved handler in FollowModel works the
    // footer out.
    if (!model_->InStep()) return;
    footerSummaries_->Recompute();
    emit ShownChanged();
  };
  connect(proxy_, &QAbstractItemModel::modelReset, this, rowsShownChanged);
  connect(proxy_, &QAbstractItemModel::layoutChanged, this, rowsShownChanged);
  connect(proxy_, &QAbstractItemModel::rowsInserted, this, rowsShownChanged);
  connect(proxy_, &QAbstractItemModel::rowsRemoved, this, rowsShownChanged);
  connect(proxy_, &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
            // Changed cells leave the number of rows as it was, so the sums over the columns
            // touched are enough.
            footerSummaries_->RecomputeSums(topLeft.column(), bottomRight.column());
            emit ShownChanged();
          });
  connect(proxy_, &QAbstractItemModel::layoutChanged, this, &DataGrid::UpdateNavigator);
  connect(proxy_, &GridProxy::FiltersChanged, this, &DataGrid::AfterFilterChanged);
}

void DataGrid::FollowCurrentRow() {
  selection_->BeforeRowChange = [this](const QModelIndex& to) {
    return follower_->BeforeRowChange(to);
  };
  connect(selection_, &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { follower_->ViewCurrentRowChanged(current); });
  connect(selection_, &QItemSelectionModel::currentChanged, this, &DataGrid::UpdateColumnActions);
  // Without a current cell the focused column is the first one shown, which a move changes.
  connect(header_, &QHeaderView::sectionMoved, this, &DataGrid::UpdateColumnActions);
}

void DataGrid::FollowHeader() {
  // Asks whether there is a filter, not whether it has text: a filter on blank cells holds an
  // empty string and still counts.
  header_->IsFiltered = [this](int column) { return proxy_->ColumnFilter(column).has_value(); };
  connect(header_, &FilterHeaderView::FilterButtonClicked, this,
          [this](int column) { ShowFilterPopup(column); });
  // The view connected its own sorting to this signal when sorting was turned on in SetUpView, and
  // slots run in the order they were connected. The rows are thus already in their new order, and
  // the scroll brings the query's row back into sight; a row that is filtered out gives a negative
  // number and no scroll.
  connect(header_, &QHeaderView::sortIndicatorChanged, this, [this] {
    const int row = follower_->ShownQueryRow();
    if (row >= 0) view_->scrollTo(proxy_->index(row, follower_->CurrentColumn()));
    UpdateNavigator();
  });
  // A column the user resizes keeps its new width through later zooms.
  connect(header_, &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
    // Base widths are those at a zoom of 1: a column dragged to 150 pixels at a zoom of 1.25 is
    // kept as 120. Widths set by a fit to the contents or through View() arrive by the same signal
    // and are kept too. While zooming_ is set the change comes from the zoom itself and must not
    // be stored.
    if (!zooming_ && logical >= 0 && static_cast<std::size_t>(logical) < baseWidths_.size())
      baseWidths_[static_cast<std::size_t>(logical)] = size / Zoom();
  });
}

void DataGrid::BindViewRequests() {
  // Typing into a cell puts its row in editing at once, as the post and cancel buttons show.
  connect(delegate_, &GridDelegate::EditorModified, this, [this] {
    data::Query* query = model_->Query();
    // Only the first change finds the query browsing; later ones find it in Edit and do nothing.
    // An error is put off because the editor is still in the middle of handling its input.
    if (query != nullptr && query->Active() && query->State() == data::DataSetState::Browse) {
      try {
        query->Edit();
      } catch (const std::exception&) {
        ReportLater(std::current_exception());
      }
    }
  });
  connect(view_, &GridTableView::CopyRequested, this, &DataGrid::CopySelectedRows);
  connect(view_, &GridTableView::DeleteRequested, this, &DataGrid::DeleteAsked);
  connect(view_, &GridTableView::CancelRequested, this, &DataGrid::CancelAsked);
  view_->EditPending = [this] {
    const data::Query* query = model_->Query();
    return query != nullptr && query->State() == data::DataSetState::Edit;
  };
  connect(view_, &GridTableView::LeftDoubleClicked, this, &DataGrid::DoubleClicked);
  connect(view_, &GridTableView::ActivateRequested, this, [this] {
    // OnActivate is optional; without it the request is ignored. What it throws is reported here
    // and does not travel on through the signal.
    if (OnActivate) RunAction([&] { OnActivate(); });
  });
  connect(view_, &GridTableView::ContextMenuRequested, this, &DataGrid::OpenContextMenu);
  connect(view_, &GridTableView::ZoomRequested, this, &DataGrid::ZoomBy);
  connect(navigator_, &NavigatorBar::Clicked, this, &DataGrid::NavigatorClicked);
  connect(filterBar_, &FilterBar::ClearRequested, this, &DataGrid::ClearFilters);
}

void DataGrid::BindMenu() {
  connect(menu_->Copy(), &QAction::triggered, this, &DataGrid::CopySelectedRows);
  connect(menu_->SelectAll(), &QAction::triggered, view_, &GridTableView::SelectAllRows);
  connect(menu_->PrintPreview(), &QAction::triggered, this, &DataGrid::PrintPreview);
  connect(menu_->Print(), &QAction::triggered, this, &DataGrid::Print);
  connect(menu_->SaveAsPdf(), &QAction::triggered, this, &DataGrid::SaveAsPdf);
  // The column items work on the focused column, as a click on its header would.
  connect(menu_->SortAscending(), &QAction::triggered, this,
          [this] { SortByColumn(follower_->CurrentColumn(), Qt::AscendingOrder); });
  connect(menu_->SortDescending(), &QAction::triggered, this,
          [this] { SortByColumn(follower_->CurrentColumn(), Qt::DescendingOrder); });
  connect(menu_->NoSorting(), &QAction::triggered, this,
          [this] { SortByColumn(-1, Qt::AscendingOrder); });
  connect(menu_->FilterList(), &QAction::triggered, this,
          [this] { ShowFilterPopup(follower_->CurrentColumn()); });
  // Queued: the busy cursor lets pending events run, which must not include deleting the menu
  // whose click is still being handled.
  connect(menu_->SaveAsSpreadsheet(), &QAction::triggered, this, &DataGrid::SaveAsSpreadsheet,
          Qt::QueuedConnection);
}

void DataGrid::BindPostKeys() {
  // An editor's own keys come after shortcuts: Ctrl+Enter posts also from an open editor.
  postKeys_->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
  // An open cell editor is a child of the view, so this context covers it and leaves the keys free
  // for the rest of the window.
  postKeys_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  postKeys_->setEnabled(false);
  view_->addAction(postKeys_);
  connect(postKeys_, &QAction::triggered, this, [this] {
    data::Query* query = model_->Query();
    // The keys are enabled whenever the grid is editable, so this test is what makes them do
    // nothing while no row is being edited.
    if (query != nullptr && query->State() == data::DataSetState::Edit)
      NavigatorClicked(NavigatorButton::Post);
  });
}

void DataGrid::FollowSidewaysScroll() {
  // The view's own sideways scroll bar would sit above the footer: ours sits below it.
  QScrollBar* inside = view_->horizontalScrollBar();
  connect(inside, &QScrollBar::rangeChanged, this, &DataGrid::UpdateScrollBar);
  // The two bars drive each other without going round for ever, because a scroll bar announces a
  // value only when it has changed.
  connect(inside, &QScrollBar::valueChanged, scroll_, &QScrollBar::setValue);
  connect(scroll_, &QScrollBar::valueChanged, inside, &QScrollBar::setValue);
  connect(header_, &QHeaderView::geometriesChanged, this, &DataGrid::UpdateScrollBar);
  connect(header_, &QHeaderView::sectionResized, this, &DataGrid::UpdateScrollBar);
}

void DataGrid::FollowReads() {
  // ReadBegins may stop the painting of the view and ReadOver starts it again, so the two belong
  // together: after a read that stopped it, the view stays frozen until ReadOver is called.
  model_->ReadBegins = [this] {
    // Rows kept from before a read again are not painted while the query is closed under
    // them: the view keeps its picture until the new rows are told.
    if (model_->KeepsClosedRows()) view_->setUpdatesEnabled(false);
  };
  model_->ReadOver = [this] {
    if (!view_->updatesEnabled()) view_->setUpdatesEnabled(true);
  };
}

void DataGrid::SetReadTexts(ReadTexts texts) {
  // The texts are kept as well as handed on, so that a query set later gets them from SetDataSet.
  // The two calls may come in either order.
  readTexts_ = std::move(texts);
  GiveReadWords();
}

void DataGrid::GiveReadWords() {
  if (data::Query* query = model_->Query())
    query->SetReadWords({readTexts_.subject.toStdString(), readTexts_.stopped.toStdString()});
}

DataGrid::~DataGrid() {
  // The parts go after this body: nothing they do while going may reach this grid, half
  // destroyed by then, or the query, which may be gone already (see SetDataSet).
  selection_->BeforeRowChange = nullptr;
  model_->OnError = nullptr;
  model_->GiveEditorValues = nullptr;
  view_->EditPending = nullptr;
  model_->ReadBegins = nullptr;
  model_->ReadOver = nullptr;
  header_->IsFiltered = nullptr;
  follower_->OnError = nullptr;
  follower_->OnErrorLater = nullptr;
  follower_->Moved = nullptr;
  // The parts are deleted by the base class, after this class's own members have gone,
  // footerSummaries_ among them. A reset or a removed row signalled at that stage would otherwise
  // recompute a footer through a pointer that is no longer there.
  const std::initializer_list<QObject*> parts = {
      model_,     proxy_,     selection_,
      header_,    view_,      delegate_,
      navigator_, filterBar_, view_->horizontalScrollBar(),
      menu_};
  for (QObject* part : parts) disconnect(part, nullptr, this, nullptr);
}

// ---- settings -------------------------------------------------------------------------

void DataGrid::SetDataSet(data::Query* query) {
  // The model has to hold the query first, because GiveReadWords reaches it through the model.
  // With null there is no query and the words wait in readTexts_.
  model_->SetQuery(query);
  GiveReadWords();
}

data::Query* DataGrid::DataSet() const {
  return model_->Query();
}

void DataGrid::SetColumns(std::vector<ColumnDef> columns) {
  // Filters and sorting go by column number, so they are cleared while the old columns still
  // stand; kept on, they would apply to whatever column takes that number next.
  proxy_->ClearFilters();
  header_->setSortIndicator(-1, Qt::AscendingOrder);
  model_->SetColumns(std::move(columns));
  ApplyColumnWidths();
  footerSummaries_->Recompute();
  UpdateColumnActions();
}

const std::vector<ColumnDef>& DataGrid::Columns() const {
  return model_->Columns();
}

int DataGrid::ColumnIndex(const QString& name) const {
  // Matches a column's name exactly and gives the first match, or -1. This is not the fieldName
  // that FooterText looks up.
  const auto& columns = model_->Columns();
  for (std::size_t i = 0; i < columns.size(); ++i)
    if (columns[i].name == name) return static_cast<int>(i);
  return -1;
}

void DataGrid::ApplyColumnWidths() {
  const auto& columns = model_->Columns();
  // Starts the widths afresh from the column definitions: whatever the user had dragged is
  // dropped, and a width of 0 or less takes the header's default. The current zoom is then applied
  // to them.
  baseWidths_.clear();
  for (const ColumnDef& column : columns)
    baseWidths_.push_back(column.width > 0 ? column.width : header_->defaultSectionSize());
  ResizeColumnsToZoom();
}

void DataGrid::ResizeColumnsToZoom() {
  // The flag keeps the resizes below from being stored as base widths. Otherwise rounding would
  // creep in: 101 at 1.25 is 126.25, shown as 126, which would be taken back as 100.8.
  zooming_ = true;
  for (std::size_t i = 0; i < baseWidths_.size(); ++i)
    header_->resizeSection(static_cast<int>(i),
                           static_cast<int>(std::lround(baseWidths_[i] * Zoom())));
  zooming_ = false;
}

void DataGrid::SetFooter(std::vector<FooterSummary> summaries) {
  footerSummaries_->Set(std::move(summaries));
}

void DataGrid::SetEditable(bool editable) {
  // What the open editor holds is discarded, not written, and this happens before the model and
  // the triggers change.
  if (!editable) view_->CloseOpenEditor(GridTableView::EditorText::Drop);
  editable_ = editable;
  postKeys_->setEnabled(editable);
  model_->SetEditable(editable);
  view_->setEditTriggers(editable ? QAbstractItemView::DoubleClicked |
                                        QAbstractItemView::EditKeyPressed |
                                        QAbstractItemView::AnyKeyPressed
                                  : QAbstractItemView::NoEditTriggers);
  UpdateNavigator();
}

void DataGrid::SetNavigatorVisible(bool visible) {
  navigator_->setVisible(visible);
}

void DataGrid::SetStyleSheet(const GridStyleSheet& style) {
  // The sheet is kept as given, at a zoom of 1. A change of zoom scales from it afresh, so rounded
  // sizes do not build up over several steps.
  sheet_ = style;
  ApplyStyleSheet();
}

void DataGrid::ApplyStyleSheet() {
  const double zoom = Zoom();
  const GridStyleSheet sheet = ZoomedStyleSheet(sheet_, zoom);
  delegate_->SetStyleSheet(sheet);
  header_->SetStyle(sheet.Header);
  header_->SetEmptyAreaColor(sheet.Background.color);
  footer_->SetStyle(sheet.Footer);
  filterBar_->SetStyle(sheet.FilterBox);
  QPalette palette = view_->palette();
  // The standard colour comes from the grid's own palette, not the view's, because the view's may
  // still hold the background of the sheet before. A sheet without a background colour thus
  // returns to the normal one.
  const QPalette standard = QWidget::palette();
  palette.setColor(QPalette::Base, sheet.Background.color.value_or(standard.color(QPalette::Base)));
  view_->setPalette(palette);
  // The view has one font and one row height for its rows, so both are taken from the two content
  // styles combined; without a font there, the grid's own font is used at the current zoom. A font
  // 16 pixels high gives rows of 21.
  const GridStyle content = Overlay(sheet.Content, sheet.ContentEven);
  const QFont font = content.font.value_or(ZoomedFont(QWidget::font(), zoom));
  view_->setFont(font);
  view_->verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 5);
  view_->viewport()->update();
}

// ---- what the grid shows -------------------------------------------------------------

void DataGrid::FitColumnsToContents() {
  // The namespace is needed: inside the class the bare name finds this member, which would call
  // for no arguments, and not the free function.
  grid::FitColumnsToContents(*view_, *delegate_);
}

QTableView* DataGrid::View() const {
  return view_;
}
FilterHeaderView* DataGrid::Header() const {
  return header_;
}
FooterBar* DataGrid::Footer() const {
  return footer_;
}
FilterBar* DataGrid::FilterBox() const {
  return filterBar_;
}

QAbstractButton* DataGrid::NavigatorButtonWidget(NavigatorButton which) const {
  return navigator_->Button(which);
}

int DataGrid::RowCountShown() const {
  return proxy_->rowCount();
}

QString DataGrid::FooterText(const QString& fieldName) const {
  return footerSummaries_->Text(fieldName);
}

void DataGrid::UpdateScrollBar() {
  const QScrollBar* inside = view_->horizontalScrollBar();
  // The range goes first, because a scroll bar clamps a value to the range it has at the time. The
  // bar is hidden when the columns fit and there is nothing to scroll.
  scroll_->setRange(inside->minimum(), inside->maximum());
  scroll_->setPageStep(inside->pageStep());
  scroll_->setSingleStep(inside->singleStep());
  scroll_->setValue(inside->value());
  scroll_->setVisible(inside->maximum() > inside->minimum());
}

// ---- sorting and filtering ---------------------------------------------------------------

void DataGrid::SortByColumn(int column, Qt::SortOrder order) {
  // Moving the header's indicator is what sorts, by the same path as a click on the header. Column
  // -1 returns to the query's own order.
  header_->setSortIndicator(column, order);
}

void DataGrid::SetColumnFilter(int column, std::optional<QString> shownValue) {
  // No value takes the filter off the column, while an empty string is a filter that shows the
  // blank cells.
  proxy_->SetColumnFilter(column, std::move(shownValue));
}

std::optional<QString> DataGrid::ColumnFilter(int column) const {
  return proxy_->ColumnFilter(column);
}

void DataGrid::ClearFilters() {
  proxy_->ClearFilters();
}

QStringList DataGrid::ColumnFilterValues(int column) const {
  return proxy_->DistinctValues(column);
}

FilterPopup* DataGrid::ShowFilterPopup(int column) {
  // CurrentColumn may name no column, for example before columns are set, so the number is checked
  // here and null is returned. A caller that uses the popup must test for it.
  if (column < 0 || column >= static_cast<int>(model_->Columns().size())) return nullptr;
  auto* popup = new FilterPopup(proxy_->DistinctValues(column), proxy_->ColumnFilter(column), this);
  popup->OnChosen = [this, column](std::optional<QString> value) {
    SetColumnFilter(column, std::move(value));
  };
  // The popup opens at the lower left corner of the column's header, as wide as the column; the
  // position is relative to the header's viewport, so sideways scrolling is allowed for.
  const QPoint below(header_->sectionViewportPosition(column), header_->height());
  popup->ShowAt(header_->viewport()->mapToGlobal(below), header_->sectionSize(column));
  return popup;
}

QString DataGrid::FilterText() const {
  // Two filters read like this: Status = 'Paid' and Surname is blank. The text also goes into the
  // report, and without filters it is empty.
  QStringList parts;
  for (const auto& [column, value] : proxy_->Filters()) {
    const QString caption = model_->Caption(column);
    parts << (value.isEmpty() ? caption + QStringLiteral(" is blank")
                              : caption + QStringLiteral(" = '") + value + QLatin1Char('\''));
  }
  return parts.join(QStringLiteral(" and "));
}

void DataGrid::UpdateFilterBar() {
  filterBar_->SetText(FilterText());
  // The header learns of filters by asking IsFiltered, so it is repainted here to ask again.
  header_->viewport()->update();
}

void DataGrid::AfterFilterChanged() {
  UpdateFilterBar();
  footerSummaries_->Recompute();
  // The query's row stays current when it is still shown; otherwise the first row shown
  // becomes current, so that the query never sits on a row the user cannot see.
  if (follower_->ShownQueryRow() >= 0 || proxy_->rowCount() == 0) {
    // This also covers a filter that leaves no rows: there is no shown row to move to, and the
    // query stays where it is.
    follower_->SyncViewToQuery();
  } else {
    follower_->MoveToShownRow(0);
  }
  UpdateNavigator();
}

// ---- the current row ---------------------------------------------------------------------

void DataGrid::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  follower_->ScrollIfPutOff();
}

void DataGrid::QueryReset() {
  follower_->SyncViewToQuery();
  UpdateNavigator();
  // Told last, when the view and the navigator already show the closed state. Taking the query
  // away altogether counts as closing.
  if (model_->Query() == nullptr || !model_->Query()->Active()) emit QueryClosed();
}

// ---- actions -----------------------------------------------------------------------------

void DataGrid::Report(const std::exception& error) {
  // Without a handler the message still reaches the log.
  if (OnError)
    OnError(error);
  else
    qWarning("%s", error.what());
}

void DataGrid::ReportLater(std::exception_ptr error) {
  // Showing an error may open a message box, which runs its own event loop; from here it does so
  // after the code that failed has returned. The captured pointer keeps the exception alive until
  // then, and the timer is dropped with the grid.
  QTimer::singleShot(0, this, [this, error] {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      Report(e);
    } catch (...) {
    }
  });
}

template <class Fn>
void DataGrid::RunAction(Fn action) {
  // Returns normally after an error as well, so callers go on to refresh the navigator. Exceptions
  // not derived from std::exception pass through.
  try {
    action();
  } catch (const std::exception& e) {
    Report(e);
  }
}

void DataGrid::UpdateNavigator() {
  NavigatorState state;
  if (const data::Query* query = model_->Query(); query != nullptr && query->Active()) {
    state.active = true;
    // The place among the rows shown, not in the query; negative when a filter hides the query's
    // row. Without an open query the state keeps its defaults.
    state.row = follower_->ShownQueryRow();
    state.rowCount = proxy_->rowCount();
    state.editing = query->State() == data::DataSetState::Edit;
  }
  state.editable = editable_;
  navigator_->Update(state);
}

void DataGrid::NavigatorClicked(NavigatorButton which) {
  data::Query* query = model_->Query();
  if (query == nullptr) return;
  // Moves count in the rows as shown, so Next goes to the row below on screen even when sorting or
  // a filter makes that a distant row of the query.
  const int shown = follower_->ShownQueryRow();
  switch (which) {
    case NavigatorButton::First:
      follower_->MoveToShownRow(0);
      break;
    case NavigatorButton::Prior:
      follower_->MoveToShownRow(shown - 1);
      break;
    case NavigatorButton::Next:
      follower_->MoveToShownRow(shown + 1);
      break;
    case NavigatorButton::Last:
      follower_->MoveToShownRow(proxy_->rowCount() - 1);
      break;
    case NavigatorButton::Delete:
      if (!editable_) break;
      // The editor goes first, its text dropped, so that it cannot write into a row that is being
      // deleted.
      view_->CloseOpenEditor(GridTableView::EditorText::Drop);
      RunAction([&] { query->Delete(); });
      break;
    case NavigatorButton::Edit: {
      if (!editable_) break;
      RunAction([&] { query->Edit(); });
      // Open the editor on the current cell, or on the first cell that can be edited.
      int column = follower_->CurrentColumn();
      // Tries the columns from left to right as the user has arranged them and stops at the first
      // that can be edited; a current column that can be edited is kept. If none can, the test
      // below finds that and no editor opens.
      for (int v = 0; !model_->ColumnEditable(column) && v < header_->count(); ++v)
        column = header_->logicalIndex(v);
      const int row = follower_->ShownQueryRow();
      if (row >= 0 && model_->ColumnEditable(column)) {
        view_->setFocus();
        view_->edit(proxy_->index(row, column));
      }
      break;
    }
    case NavigatorButton::Post:
      // The post takes the open editor's text itself, so that a refused value refuses the row.
      RunAction([&] { query->Post(); });
      break;
    case NavigatorButton::Cancel:
      // Dropped before the cancel: an editor still open could write its text back over the values
      // just restored.
      view_->CloseOpenEditor(GridTableView::EditorText::Drop);
      RunAction([&] { query->Cancel(); });
      break;
    case NavigatorButton::Refresh:
      RunAction([&] { query->RefreshRecord(); });
      break;
  }
  // Needed after a failure too: a post that was refused can leave the query in Edit, and the
  // buttons have to show that.
  UpdateNavigator();
}

void DataGrid::CommitPendingEdit() {
  std::exception_ptr refused;
  // A value the field refuses is told through OnError and not thrown by the editor's closing. The
  // handler is swapped for one that catches the error, put back before the rethrow, and the caller
  // gets the exception in place of a message. The row is not posted here.
  auto report = std::move(model_->OnError);
  model_->OnError = [&refused](const std::exception&) { refused = std::current_exception(); };
  view_->CloseOpenEditor(GridTableView::EditorText::Write);
  model_->OnError = std::move(report);
  if (refused) std::rethrow_exception(refused);
}

void DataGrid::DeleteAsked() {
  data::Query* query = model_->Query();
  if (!editable_ || query == nullptr || !query->Active() || query->IsEmpty()) return;
  bool yes = false;
  // A window can put its own question in place of the standard one. In the standard box Enter
  // means yes and Esc means no.
  if (ConfirmDelete) {
    yes = ConfirmDelete();
  } else {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"),
                    QStringLiteral("Delete record?"), QMessageBox::Yes | QMessageBox::No, this);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    yes = box.exec() == QMessageBox::Yes;
  }
  if (!yes) return;
  // Comes after the answer, so that a No returns before the open editor and its text are touched
  // here.
  view_->CloseOpenEditor(GridTableView::EditorText::Drop);
  RunAction([&] { query->Delete(); });
  UpdateNavigator();
}

void DataGrid::CancelAsked() {
  data::Query* query = model_->Query();
  // Outside an edit there is nothing to cancel, and the request is ignored without an error.
  if (!editable_ || query == nullptr || query->State() != data::DataSetState::Edit) return;
  RunAction([&] { query->Cancel(); });
  UpdateNavigator();
}

void DataGrid::DoubleClicked() {
  // A handler for double clicks takes the place of OnActivate: the two do not both run.
  if (OnDoubleClick)
    RunAction([&] { OnDoubleClick(); });
  else if (OnActivate)
    RunAction([&] { OnActivate(); });
}

// ---- copy --------------------------------------------------------------------------------

std::vector<int> DataGrid::ColumnsAsShown() const {
  std::vector<int> columns;  // as the user has arranged them
  // Goes by position on screen and collects logical numbers: with the third of three columns
  // dragged to the front the result is 2, 0, 1. Copies and reports take their column order from
  // here.
  for (int v = 0; v < header_->count(); ++v) {
    const int logical = header_->logicalIndex(v);
    if (!header_->isSectionHidden(logical)) columns.push_back(logical);
  }
  return columns;
}

namespace {

// The captions, the alignments and the values of a row run in step: entry i of each belongs to the
// same column.
struct CopiedRows {
  QStringList captions;
  std::vector<QStringList> rows;
  std::vector<bool> alignRight;
};

}  // namespace

// The selected rows in the order shown, the columns as the user has arranged them.
static CopiedRows SelectedRowsOf(const QItemSelectionModel& selection, const GridProxy& proxy,
                                 const QueryTableModel& model, const std::vector<int>& columns) {
  CopiedRows copied;
  // The selection lists cells, so a row comes up once per selected column. The set keeps it once
  // and sorts by place on screen: rows 5 and 2 selected over three columns give six cells and the
  // set 2, 5.
  std::set<int> shownRows;
  for (const QModelIndex& index : selection.selectedIndexes()) shownRows.insert(index.row());
  if (shownRows.empty()) return copied;
  for (const int c : columns) {
    copied.captions << model.Caption(c);
    copied.alignRight.push_back(AlignmentOf(model.Column(c).kind) == Qt::AlignRight);
  }
  for (const int shown : shownRows) {
    // The model is asked by its own row number, which differs from the shown one under sorting or
    // a filter.
    const int row = proxy.mapToSource(proxy.index(shown, 0)).row();
    QStringList values;
    for (const int c : columns) values << model.DisplayText(row, c);
    copied.rows.push_back(std::move(values));
  }
  return copied;
}

QString DataGrid::CurrentRowText() const {
  // Starts from the model's number for the query's row, so it needs no mapping and works even when
  // a filter hides that row. No current row gives an empty text.
  const int row = model_->QueryRow();
  if (row < 0) return {};
  QStringList lines;
  for (int column : ColumnsAsShown())
    lines << model_->Caption(column) + ": " + model_->DisplayText(row, column);
  return lines.join('\n');
}

QString DataGrid::SelectedRowsText() const {
  const CopiedRows copied = SelectedRowsOf(*selection_, *proxy_, *model_, ColumnsAsShown());
  if (copied.rows.empty()) return {};
  return output::TabSeparatedText(copied.captions, copied.rows);
}

QString DataGrid::SelectedRowsHtml() const {
  const CopiedRows copied = SelectedRowsOf(*selection_, *proxy_, *model_, ColumnsAsShown());
  if (copied.rows.empty()) return {};
  return output::HtmlTable(copied.captions, copied.rows, copied.alignRight);
}

QMimeData* DataGrid::SelectedRowsMimeData() const {
  const CopiedRows copied = SelectedRowsOf(*selection_, *proxy_, *model_, ColumnsAsShown());
  if (copied.rows.empty()) return nullptr;
  // The caller owns the result, and null means that nothing is selected. Both forms go in
  // together, so a program that takes the paste can choose plain text or a table.
  auto* data = new QMimeData;
  data->setText(output::TabSeparatedText(copied.captions, copied.rows));
  data->setHtml(output::HtmlTable(copied.captions, copied.rows, copied.alignRight));
  return data;
}

void DataGrid::CopySelectedRows() {
  // The clipboard takes ownership of the data. With nothing selected it keeps what it held before.
  if (QMimeData* data = SelectedRowsMimeData()) QGuiApplication::clipboard()->setMimeData(data);
}

// ---- context menu ------------------------------------------------------------------------

void DataGrid::AddContextAction(QAction* action) {
  menu_->AddWindowAction(action);
}

void DataGrid::AddColumnContextAction(QAction* action,
                                      std::function<bool(const ColumnDef&)> appliesTo) {
  // The action is kept as a plain pointer and enabled or disabled as the focused column changes,
  // so it must stay alive as long as that can happen. appliesTo must not be empty, since
  // UpdateColumnActions calls it without a test.
  columnActions_.push_back({action, std::move(appliesTo)});
  menu_->AddColumnAction(action);
  UpdateColumnActions();
}

int DataGrid::CurrentColumn() const {
  return follower_->CurrentColumn();
}

void DataGrid::UpdateColumnActions() {
  const int column = follower_->CurrentColumn();
  const auto& columns = model_->Columns();
  // Tested before appliesTo is called, which would otherwise be handed a column that does not
  // exist. With no focused column the actions are disabled.
  const bool valid = column >= 0 && column < static_cast<int>(columns.size());
  for (const ColumnAction& item : columnActions_)
    item.action->setEnabled(valid && item.appliesTo(columns[static_cast<std::size_t>(column)]));
}

void DataGrid::OpenContextMenu(const QPoint& globalPos) {
  const bool rows = proxy_->rowCount() > 0;
  // Worked out as the menu opens, because the rows and the selection may have changed since the
  // last time.
  menu_->Copy()->setEnabled(rows && selection_->hasSelection());
  menu_->SelectAll()->setEnabled(rows);
  const bool columns = !model_->Columns().empty();
  for (QAction* item :
       {menu_->SortAscending(), menu_->SortDescending(), menu_->NoSorting(), menu_->FilterList()})
    item->setEnabled(columns);
  UpdateColumnActions();
  menu_->Open(globalPos);
}

// ---- reports -----------------------------------------------------------------------------

void DataGrid::SetReportSource(std::function<QString()> practice) {
  reportSource_ = std::move(practice);
}

output::ReportContent DataGrid::ShownReport() const {
  output::ReportContent content;
  content.caption = window()->windowTitle();
  content.practice = reportSource_ ? reportSource_() : QString();
  content.filters = FilterText();
  content.printedAt = QDateTime::currentDateTime();
  const std::vector<int> columns = ColumnsAsShown();
  for (const int c : columns) {
    // As wide as shown at 100 %: larger text on screen does not change the report.
    content.columns.push_back({model_->Caption(c), header_->sectionSize(c) / Zoom(),
                               AlignmentOf(model_->Column(c).kind) == Qt::AlignRight,
                               model_->Column(c).kind, c});
  }
  // The rows are the ones held already: one index a row, and each cell's text made as its
  // page is painted.
  auto rows = std::make_shared<const std::vector<int>>(proxy_->SourceRowsShown());
  content.rowCount = static_cast<int>(rows->size());
  // The callbacks take positions in the report and look them up in the lists made above: with
  // shown rows 4 and 7 of the model, report row 1 reads row 7. They share the row list but hold a
  // plain pointer to the model, so the report must not outlive the grid, and the values are those
  // held when a cell is asked for.
  content.cell = [model = model_, rows, columns](int row, int column) {
    return model->DisplayText((*rows)[static_cast<std::size_t>(row)],
                              columns[static_cast<std::size_t>(column)]);
  };
  content.value = [model = model_, rows, columns](int row, int column) {
    return model->RawValue((*rows)[static_cast<std::size_t>(row)],
                           columns[static_cast<std::size_t>(column)]);
  };
  content.summaries = footerSummaries_->ForReport(columns);
  return content;
}

void DataGrid::PrintPreview() {
  RunAction([this] {
    // The preview works on this report while its dialog runs; declared first, the report is
    // destroyed after the preview.
    const output::ReportPainter report(ShownReport());
    output::ReportPreview preview(report, this);
    preview.setWindowTitle(QStringLiteral("Print Preview - ") + report.Content().caption);
    preview.OnError = [this](const std::exception& e) { Report(e); };
    preview.exec();
  });
}

void DataGrid::Print() {
  RunAction([this] { output::PrintReportWithDialog(output::ReportPainter(ShownReport()), this); });
}

void DataGrid::SaveAsPdf() {
  RunAction([this] { output::SaveReportAsPdf(output::ReportPainter(ShownReport()), this); });
}

void DataGrid::SaveAsSpreadsheet() {
  RunAction([this] {
    // The report is put together before the dialog opens, for its caption is handed to the dialog.
    // No target means that none was chosen, and that is not an error.
    const output::ReportContent report = ShownReport();
    const auto target = output::AskSpreadsheetTarget(this, report.caption);
    if (!target) return;
    // Set once the dialog has closed, so the wait cursor covers the writing alone. If the writing
    // fails, the cursor is restored as the scope unwinds, before RunAction reports the error.
    const BusyCursor busy;
    output::WriteSpreadsheet(report, *target);
  });
}

// ---- zoom --------------------------------------------------------------------------------

double DataGrid::Zoom() const {
  return kZoomSteps[zoomStep_];
}

void DataGrid::ZoomBy(int direction) {
  const int step = NextZoomStep(zoomStep_, direction);
  // At either end of the steps the number stays the same, and nothing is styled or resized again.
  if (step == zoomStep_) return;
  zoomStep_ = step;
  // zoomStep_ must be set by now, since both calls read the new factor through Zoom(). The
  // footer's height follows its font, so the layout is then told to ask for its size again.
  ApplyStyleSheet();
  ResizeColumnsToZoom();
  footer_->updateGeometry();
}

}  // namespace mirolet::grid
