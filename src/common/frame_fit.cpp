#include "common/frame_fit.h"

#include <QEvent>
#include <QMarginsF>
#include <QRect>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "platform/frame_extents.h"

#include <cmath>

namespace mirolet::common {
namespace {

// The decorations as they are on screen: Qt knows them once the window manager has framed
// the window, rounded to whole device-independent pixels.
QMarginsF ShownDecorations(const QWidget& window) {
  const QRect frame = window.frameGeometry();
  const QRect client = window.geometry();
  return QMarginsF(client.left() - frame.left(), client.top() - frame.top(),
                   frame.right() - client.right(), frame.bottom() - client.bottom());
}

// Whether decorations on screen differ from those fitted by more than Qt's rounding of them
// (none at a scale of 1, under one pixel above it).
bool Differ(const QMarginsF& shown, const QMarginsF& fitted, qreal ratio) {
  const qreal slack = ratio > 1 ? 1 : 0;
  return std::abs(shown.left() - fitted.left()) > slack ||
         std::abs(shown.top() - fitted.top()) > slack ||
         std::abs(shown.right() - fitted.right()) > slack ||
         std::abs(shown.bottom() - fitted.bottom()) > slack;
}

}  // namespace

FrameFit::FrameFit(QWidget& window, FramePlacement placement)
    : QObject(&window), window_(window), placement_(placement) {
  window.installEventFilter(this);
  Fit(QMarginsF());  // as it stands without a window manager, until it is shown
}

bool FrameFit::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &window_) return false;
  switch (event->type()) {
    case QEvent::Show:
      // Before the window is mapped; a window coming back from an icon keeps its place.
      if (!event->spontaneous()) {
        // The window manager counts device pixels.
        const QMargins device = platform::AskFrameExtents(window_).value_or(QMargins());
        Fit(QMarginsF(device) / window_.devicePixelRatioF());
      }
      break;
    case QEvent::Move:
    case QEvent::Resize:
      FitShownDecorations();
      break;
    case QEvent::WindowStateChange:
      // Restored: the window manager gives the normal window its decorations (a maximised one
      // has fewer) after the window has moved and resized, and that news alone moves nothing.
      // Looked at again a little later, as often as a busy desktop may need.
      if (!(window_.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        for (const int ms : {100, 300, 1000, 2000})
          QTimer::singleShot(ms, this, [this] { FitShownDecorations(); });
      break;
    default:
      break;
  }
  return false;
}

void FrameFit::FitShownDecorations() {
  if (!window_.isVisible() ||
      (window_.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
    return;
  // None shown: Qt does not know the frame yet, or there is none to fit.
  const QMarginsF shown = ShownDecorations(window_);
  if (!shown.isNull() && (!fitted_ || Differ(shown, *fitted_, window_.devicePixelRatioF())))
    Fit(shown);
}

void FrameFit::Fit(QMarginsF decorations) {
  const Qt::WindowStates state = window_.windowState();
  fitted_ = decorations;
  // Whole pixels for Qt: at 2x a decoration of an odd number of device pixels leaves the
  // frame within one device pixel of its size.
  const QSize client(qRound(placement_.size.width() - decorations.left() - decorations.right()),
                     qRound(placement_.size.height() - decorations.top() - decorations.bottom()));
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
  window_.move(topLeft + QPoint(qRound(decorations.left()), qRound(decorations.top())) - known);
  // Sizing and placing a window drops its maximised state: it opens in the state it was given,
  // and comes back to these bounds when restored.
  if (window_.windowState() != state) window_.setWindowState(state);
}

}  // namespace mirolet::common
