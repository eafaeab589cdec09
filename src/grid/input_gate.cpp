#include "grid/input_gate.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QWindow>

#include <algorithm>

namespace mirolet::grid {

namespace {

bool IsInput(QEvent::Type type) {
  switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
      return true;
    default:
      return false;
  }
}

bool IsEscape(QEvent* event) {
  const auto type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) return false;
  return static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
}

}  // namespace

InputGate::InputGate(QWidget* allowed, std::function<void()> stop)
    : allowed_(allowed), stop_(std::move(stop)) {
  QCoreApplication::instance()->installEventFilter(this);
}

InputGate::~InputGate() {
  QCoreApplication::instance()->removeEventFilter(this);
  for (const QPointer<QObject>& asked : closesAsked_) {
    if (asked == nullptr) continue;
    QMetaObject::invokeMethod(
        asked.data(),
        [asked] {
          if (auto* window = qobject_cast<QWindow*>(asked.data()))
            window->close();
          else if (auto* widget = qobject_cast<QWidget*>(asked.data()))
            widget->close();
        },
        Qt::QueuedConnection);
  }
}

bool InputGate::ForAllowed(QObject* watched) const {
  auto* widget = qobject_cast<QWidget*>(watched);
  return allowed_ != nullptr && widget != nullptr &&
         (widget == allowed_ || allowed_->isAncestorOf(widget));
}

bool InputGate::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type == QEvent::Close) {
    // No window goes while it waits for the server (the close box, Alt+F4, a close the program
    // asks for meanwhile; a close reaches the window first, then its widget): the close is
    // asked again once the wait is over.
    const bool known = std::any_of(closesAsked_.begin(), closesAsked_.end(),
                                   [watched](const QPointer<QObject>& o) { return o == watched; });
    if (!known) closesAsked_.emplace_back(watched);
    event->ignore();
    return true;
  }
  if (!IsInput(type)) return false;
  if (IsEscape(event)) {
    // Accepted, so that no shortcut on Esc runs as well.
    event->accept();
    if (type == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->isAutoRepeat() && stop_)
      stop_();
    return true;
  }
  // The window's own delivery: judged again when it is passed on to a widget.
  if (watched->isWindowType()) return false;
  if (ForAllowed(watched)) {
    // The Stop button takes Space, Enter and clicks; Tab would only move the focus away.
    if (type == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Tab)
      return true;
    return false;
  }
  // A shortcut override left unaccepted would let the shortcut run; accepting it and dropping
  // the key press that follows keeps menus, actions and the grid's own keys quiet.
  if (type == QEvent::ShortcutOverride) event->accept();
  return true;
}

}  // namespace mirolet::grid
