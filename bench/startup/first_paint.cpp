/*
 * An event filter on the window catches its first paint event and queues a zero timer, which
 * signals and exits.
 */
#include "first_paint.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <unistd.h>

#include <cstdlib>

namespace mirolet::bench {

namespace {

class FirstPaint : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_) {
      seen_ = true;
      // Once this paint has been done and put on the screen.
      QTimer::singleShot(0, this, [] {
        const bool told = write(STDOUT_FILENO, "p", 1) == 1;
        // Skips destructors and atexit handlers; status 1 means the byte was not written.
        std::_Exit(told ? 0 : 1);
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool seen_ = false;
};

}  // namespace

void ReportFirstPaint(QWidget& window) {
  // The window is the filter's parent and deletes it.
  window.installEventFilter(new FirstPaint(&window));
}

}  // namespace mirolet::bench
