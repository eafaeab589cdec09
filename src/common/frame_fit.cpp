#include "common/frame_fit.h"

#include <QEvent>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "common/frame_extents.h"

namespace mirolet::common {
namespace {

// The decorations as they are on screen: Qt knows them once the window manager has framed
// the window.
QMargins ShownDecorations(const QWidget& window) {
  const QRect frame = window.frameGeometry();
  const QRect client = window.geometry();
  return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                  frame.right() - client.right(), frame.bottom() - client.bottom());
}

}  // namespace

FrameFit::FrameFit(QWidget& window, FramePlacement placement)
    : QObject(&window), window_(window), placement_(placement) {
  window.installEventFilter(this);
  Fit(QMargins());  // as it stands without a window manager, until it is shown
}

bool FrameFit::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &window_) return false;
  switch (event->type()) {
    case QEvent::Show:
      // Before the window is mapped; a window coming back from an icon keeps its place.
      if (!event->spontaneous()) {
        Fit(AskFrameExtents(window_).value_or(QMargins()));
      }
      break;
    case QEvent::Move:
    case QEvent::Resize:
      if (window_.isVisible() &&
          !(window_.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        // None shown: Qt does not know the frame yet, or there is none to fit.
        const QMargins shown = ShownDecorations(window_);
        if (!shown.isNull() && shown != fitted_) Fit(shown);
      }
      break;
    default:
      break;
  }
  return false;
}

void FrameFit::Fit(QMargins decorations) {
  const Qt::WindowStates state = window_.windowState();
  fitted_ = decorations;
  const QSize client = placement_.size - QSize(decorations.left() + decorations.right(),
                                               decorations.top() + decorations.bottom());
  if (placement_.fixedSize)
    window_.setFixedSize(client);
  else
    window_.resize(client);
  QPoint topLeft;
  if (placement_.topLeft) {
    topLeft = *placement_.topLeft;
  } else {
    QRect frame(QPoint(), placement_.size);
    frame.moveCenter(window_.screen()->geometry().center());
    topLeft = frame.topLeft();
  }
  // move() places the client area that far from the frame as Qt knows it (not at all before
  // the window manager has framed the window): the client goes inside the decorations.
  const QPoint known = window_.geometry().topLeft() - window_.pos();
  window_.move(topLeft + QPoint(decorations.left(), decorations.top()) - known);
  // Sizing and placing a window drops its maximised state: it opens in the state it was given,
  // and comes back to these bounds when restored.
  if (window_.windowState() != state) window_.setWindowState(state);
}

}  // namespace mirolet::common
