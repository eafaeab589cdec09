/*
 * A repeating timer polls for an open message box, records it and then answers it; timers also
 * fire in a modal box's nested event loop, so a blocked caller gets released.
 */
#include "support/box_catcher.h"

#include <QMessageBox>
#include <QTest>

namespace mirolet::test {

BoxCatcher::BoxCatcher(QString button) : button_(std::move(button)) {
  timer_.setInterval(10);
  QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
    auto* box = qobject_cast<QMessageBox*>(ActiveModal());
    // A box still hidden waits for a later tick.
    if (box == nullptr || !box->isVisible()) return;
    seen_.push_back(DescribeMessageBox(*box));
    KeepPictureOf(*box);
    if (!PressButton(box, button_)) QTest::keyClick(box, Qt::Key_Escape);
  });
  timer_.start();
}

BoxCatcher::~BoxCatcher() {
  timer_.stop();
}

std::string BoxCatcher::Texts() const {
  std::string texts;
  for (const MessageBoxSeen& box : seen_) {
    if (!texts.empty()) texts += " | ";
    texts += box.text.toStdString();
  }
  return texts;
}

}  // namespace mirolet::test
