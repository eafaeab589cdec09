/*
 * Pairs one setOverrideCursor with one restoreOverrideCursor, because Qt stacks override cursors;
 * set_ turns a second Restore into nothing.
 */
#include "grid/busy_cursor.h"

#include <QApplication>
#include <QCoreApplication>

namespace mirolet::grid {

BusyCursor::BusyCursor() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

BusyCursor::~BusyCursor() {
  Restore();
}

void BusyCursor::Restore() {
  if (!set_) return;
  set_ = false;
  QApplication::restoreOverrideCursor();
}

}  // namespace mirolet::grid
