#include "grid/read_progress.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

#include <algorithm>
#include <vector>

#include "data/error.h"
#include "grid/input_gate.h"

namespace mirolet::grid {

namespace {

// The reads now running, for StopAll; one UI thread, so a plain list.
std::vector<ReadProgress*>& Running() {
  static std::vector<ReadProgress*> running;
  return running;
}

}  // namespace

ReadProgress::ReadProgress(QWidget* parent, QWidget* over)
    : QFrame(parent), home_(parent), homeOver_(over), over_(over) {
  setObjectName("ReadProgress");
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setAutoFillBackground(true);
  setAccessibleName("Reading");
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(12, 8, 8, 8);
  layout->setSpacing(12);
  label_ = new QLabel(this);
  label_->setObjectName("ReadProgressText");
  stop_ = new QPushButton("Stop", this);
  stop_->setObjectName("ReadProgressStop");
  stop_->setAccessibleDescription("Stops reading; nothing read so far is shown");
  layout->addWidget(label_);
  layout->addWidget(stop_);
  connect(stop_, &QPushButton::clicked, this, [this] { RequestStop(); });
  hide();
}

ReadProgress::~ReadProgress() {
  End();
}

QString ReadProgress::Text() const {
  return label_->text();
}

void ReadProgress::Begin() {
  stopRequested_ = false;
  focusBefore_ = QApplication::focusWidget();
  gate_ = std::make_unique<InputGate>(stop_, [this] { RequestStop(); });
  Running().push_back(this);
  over_ = homeOver_;
  if (!home_->window()->isVisible()) {
    // The window the read was started from: the active one, or else the one that owns the
    // window not yet shown.
    QWidget* host = QApplication::activeWindow();
    if (host == nullptr && home_->window()->parentWidget() != nullptr)
      host = home_->window()->parentWidget()->window();
    if (host != nullptr && host->isVisible()) {
      setParent(host);
      over_ = host;
    }
  }
  show();
  raise();
  // A keyboard user reaches Stop at once; Esc works wherever the focus is.
  stop_->setFocus(Qt::OtherFocusReason);
}

void ReadProgress::Tick(std::size_t rows) {
  if (!Reading()) Begin();
  label_->setText(QString("Reading %1: %2 %3 so far")
                      .arg(texts_.subject, QLocale().toString(static_cast<qulonglong>(rows)),
                           rows == 1 ? "row" : "rows"));
  Place();
  // Paint and the window manager's messages; input other than Stop is dropped. No timers: a
  // timer's work (a deferred resync of a view, a window's own timer) could reach the query
  // that is being read, which only a user's action could before.
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::X11ExcludeTimers);
  if (stopRequested_) throw data::ReadStopped(texts_.stopped.toStdString());
}

void ReadProgress::End() {
  if (!Reading()) return;
  auto& running = Running();
  running.erase(std::remove(running.begin(), running.end(), this), running.end());
  gate_.reset();
  stopRequested_ = false;
  // Stop's window may not be the active one (a window system that has not activated it yet):
  // what counts is that Stop is where that window's keyboard goes.
  const bool hadFocus = stop_->hasFocus() || stop_->window()->focusWidget() == stop_;
  hide();
  if (parentWidget() != home_) setParent(home_);
  over_ = homeOver_;
  // The focus goes back where it was (to the grid, when that widget has gone meanwhile),
  // unless it has been put somewhere else.
  if (hadFocus) {
    QWidget* back = focusBefore_ != nullptr ? focusBefore_.data() : home_;
    if (back->isVisible()) back->setFocus(Qt::OtherFocusReason);
  }
  focusBefore_ = nullptr;
}

void ReadProgress::Place() {
  adjustSize();
  const QRect area(over_->mapTo(parentWidget(), QPoint(0, 0)), over_->size());
  QRect box(QPoint(0, 0), size());
  box.moveCenter(area.center());
  move(box.topLeft());
}

void ReadProgress::StopAll() {
  for (ReadProgress* progress : Running()) progress->RequestStop();
}

}  // namespace mirolet::grid
