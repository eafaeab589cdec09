/*
 * Watches for progress widgets through an event filter on the whole application, which sees a Show
 * event whichever window the widget stands in. The first one queues Act, and Act may start
 * ActAgainOnceItSays, which requeues itself until the text matches or the wait ends. The
 * application object has to exist before a watch is made and outlive it.
 */
#include "support/wait_progress_watch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include "grid/server_wait.h"

namespace mirolet::test {

WaitProgressWatch::WaitProgressWatch(std::function<void()> act) : act_(std::move(act)) {
  QCoreApplication::instance()->installEventFilter(this);
}

WaitProgressWatch::~WaitProgressWatch() {
  QCoreApplication::instance()->removeEventFilter(this);
}

bool WaitProgressWatch::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::Show || watched->objectName() != "WaitProgress") return false;
  auto* progress = qobject_cast<grid::WaitProgress*>(watched);
  if (progress == nullptr) return false;
  texts_ << progress->Text();
  // With this watch as context, the connection ends if the watch goes first.
  connect(progress, &QObject::destroyed, this, [this] { goneAt_ = Clock::now(); });
  if (act_ && !actionDue_) {
    // Set on queueing and never cleared, so later progress widgets add their text but cause no
    // further first action.
    actionDue_ = true;
    // Once the progress is on show and laid out: the wait handles posted events, not timers.
    QMetaObject::invokeMethod(
        this, [this] { Act(); }, Qt::QueuedConnection);
  }
  return false;
}

void WaitProgressWatch::Act() {
  // Taken before the action, so its own running time counts as time after it.
  actedAt_ = Clock::now();
  if (acts_++ == 0) firstActedAt_ = actedAt_;
  act_();
  // The second Act raises the count to 2, so there is at most one repeat.
  if (acts_ == 1 && !againWhen_.isEmpty()) ActAgainOnceItSays();
}

// Looked at again each time the wait handles its posted events (every few milliseconds).
void WaitProgressWatch::ActAgainOnceItSays() {
  // Asked for afresh on each pass, since the widget may have gone since the last.
  grid::WaitProgress* progress = grid::ServerWait::Shown();
  if (progress == nullptr) return;  // the wait is over
  if (progress->Text().startsWith(againWhen_)) {
    Act();
    return;
  }
  QMetaObject::invokeMethod(
      this, [this] { ActAgainOnceItSays(); }, Qt::QueuedConnection);
}

void ClickStopThroughTheWindow() {
  grid::WaitProgress* progress = grid::ServerWait::Shown();
  ASSERT_NE(progress, nullptr) << "no progress on show";
  QPushButton* stop = progress->StopButton();
  QWidget* top = stop->window();
  // The click goes to the top-level QWindow, so Stop's centre is mapped into that window's
  // coordinates.
  QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {},
                    stop->mapTo(top, stop->rect().center()));
}

void PressKeyThroughTheWindow(Qt::Key key) {
  grid::WaitProgress* progress = grid::ServerWait::Shown();
  ASSERT_NE(progress, nullptr) << "no progress on show";
  QTest::keyClick(progress->window()->windowHandle(), key);
}

}  // namespace mirolet::test
