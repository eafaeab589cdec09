/*
 * Shows one grid column as a chart in a modeless dialog that follows the grid. Opening either
 * raises the window already showing that column or builds the data first and the window second.
 * After that, each change the grid signals leads to one deferred redraw from a fresh report, and a
 * column that can no longer be charted closes the window. Buttons, shortcuts and context menu
 * share three actions, whose outputs run from the event loop with their errors caught here. The
 * grid is held by a guarded pointer, since it can go before the window does.
 */
#include "chart/chart_window.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "chart/chart_output.h"
#include "chart/chart_view.h"
#include "grid/data_grid.h"
#include "output/report_content.h"

namespace mirolet::chart {

namespace {

constexpr QSize kFirstSize(820, 560);

// The click only triggers the action, so a button takes the same queued, guarded path as the menu
// and the shortcut. Without auto-default, Enter in the dialog does not press a button that merely
// has the focus or comes first.
QPushButton* ButtonFor(QAction* action, const QString& text, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setAutoDefault(false);
  QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
  return button;
}

}  // namespace

// Chart windows are direct children of the grid's window, so that is where an open one is looked
// for. The grid is compared as well as the column, because two grids in one window may both have a
// column 2. A closed window lingers until its deferred deletion, hence the visibility test.
ChartWindow* ChartWindow::Open(grid::DataGrid& grid, int source) {
  QWidget* owner = grid.window();
  for (ChartWindow* open : owner->findChildren<ChartWindow*>(Qt::FindDirectChildrenOnly)) {
    if (open->grid_ == &grid && open->source_ == source && open->isVisible()) {
      open->raise();
      open->activateWindow();
      return open;
    }
  }
  std::optional<ChartData> data = ChartOf(grid.ShownReport(), source);
  if (!data) return nullptr;
  auto* window = new ChartWindow(grid, source, std::move(*data));
  window->show();
  // Asked for from the grid's window: the keys go to the chart now.
  window->activateWindow();
  return window;
}

ChartWindow::ChartWindow(grid::DataGrid& grid, int source, ChartData data)
    : QDialog(grid.window()),
      grid_(&grid),
      source_(source),
      note_(new QLabel(this)),
      view_(new ChartView(this)),
      print_(new QAction(QStringLiteral("&Print..."), this)),
      picture_(new QAction(QStringLiteral("Save as P&icture..."), this)),
      pdf_(new QAction(QStringLiteral("Save as P&DF..."), this)) {
  setObjectName(QStringLiteral("ChartWindow"));
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(false);
  setSizeGripEnabled(true);
  // The title is read before the data is moved into the view below; from then on the view's copy
  // is the one to read.
  setWindowTitle(data.title);
  resize(kFirstSize);

  note_->setObjectName(QStringLiteral("ChartNote"));
  note_->setWordWrap(true);
  view_->setObjectName(QStringLiteral("ChartView"));
  view_->Show(std::move(data));
  note_->setText(view_->Data().note);
  note_->setVisible(!view_->Data().note.isEmpty());

  // The window's keys, as the grid's: Ctrl+P prints, Ctrl+Shift+S saves (here a picture).
  print_->setShortcut(QKeySequence::Print);
  picture_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  // Shortcuts work only for actions that belong to a widget; the context menu exists just while it
  // is open.
  for (QAction* action : {print_, picture_, pdf_}) addAction(action);
  // Queued: a dialog's loop and the busy cursor let pending events run, which must not
  // include deleting the menu whose click is still being handled.
  connect(
      print_, &QAction::triggered, this,
      [this] { RunOutput([this] { PrintChartWithDialog(*view_, windowTitle(), this); }); },
      Qt::QueuedConnection);
  connect(
      picture_, &QAction::triggered, this,
      [this] { RunOutput([this] { SaveChartAsPicture(*view_, windowTitle(), this); }); },
      Qt::QueuedConnection);
  connect(
      pdf_, &QAction::triggered, this,
      [this] { RunOutput([this] { SaveChartAsPdf(*view_, windowTitle(), this); }); },
      Qt::QueuedConnection);
  connect(view_, &QWidget::customContextMenuRequested, this, &ChartWindow::OpenMenu);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ButtonFor(print_, QStringLiteral("&Print..."), this));
  buttons->addWidget(ButtonFor(picture_, QStringLiteral("Save as P&icture..."), this));
  buttons->addWidget(ButtonFor(pdf_, QStringLiteral("Save as P&DF..."), this));
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  close->setAutoDefault(false);
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  buttons->addWidget(close);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(note_);
  layout->addWidget(view_, 1);
  layout->addLayout(buttons);

  connect(&grid, &grid::DataGrid::ShownChanged, this, &ChartWindow::RedrawLater);
  // A new login closes the grid's query: figures of the old one must not stay on show.
  connect(&grid, &grid::DataGrid::QueryClosed, this, &QDialog::close);
  view_->setFocus();
}

const grid::DataGrid* ChartWindow::Grid() const {
  return grid_.data();
}

const ChartData& ChartWindow::Data() const {
  return view_->Data();
}

// The zero timer fires once control is back in the event loop: three changes signalled by one
// filter start one timer, and the other two return at the flag.
void ChartWindow::RedrawLater() {
  // A sort or a filter arrives as several changes of the rows: one drawing for them all.
  if (redrawPending_) return;
  redrawPending_ = true;
  QTimer::singleShot(0, this, &ChartWindow::Redraw);
}

void ChartWindow::Redraw() {
  // Cleared before the report is read, so a change signalled during the drawing queues another one
  // instead of being lost.
  redrawPending_ = false;
  if (grid_ == nullptr) return;
  std::optional<ChartData> data = ChartOf(grid_->ShownReport(), source_);
  if (!data) {
    close();
    return;
  }
  view_->Show(std::move(*data));
  note_->setText(view_->Data().note);
  note_->setVisible(!view_->Data().note.isEmpty());
}

// popup() returns at once, so the menu deletes itself on closing; the actions belong to the window
// and outlive it.
void ChartWindow::OpenMenu(const QPoint& inView) {
  auto* menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->addActions({print_, picture_, pdf_});
  menu->popup(view_->mapToGlobal(inView));
}

template <class Fn>
void ChartWindow::RunOutput(Fn output) {
  try {
    output();
  } catch (const std::exception& e) {
    // Checked after the output has run, since its dialog lets events through and the grid may be
    // gone by then. With no grid or no handler the message goes to the log.
    if (grid_ != nullptr && grid_->OnError)
      grid_->OnError(e);
    else
      qWarning("%s", e.what());
  }
}

}  // namespace mirolet::chart
