#pragma once
// Answers every message box that opens while it lives, and keeps what they showed: for steps
// that may or may not end in a box, so that an unexpected one fails the test instead of
// waiting for ever.
//
//   test::BoxCatcher boxes("OK");
//   window.LogIn1->trigger();
//   EXPECT_TRUE(boxes.Seen().empty());

#include <QString>
#include <QTimer>

#include <vector>

#include "support/ui_test_support.h"

namespace mirolet::test {

// Each box's picture is kept (KeepPictureOf) before it is answered.
class BoxCatcher {
 public:
  // Presses `button` in each box (Esc when it has no such button).
  explicit BoxCatcher(QString button = QStringLiteral("OK"));
  ~BoxCatcher();
  BoxCatcher(const BoxCatcher&) = delete;
  BoxCatcher& operator=(const BoxCatcher&) = delete;

  const std::vector<MessageBoxSeen>& Seen() const { return seen_; }
  // The texts of the boxes seen, joined by " | " (for failure messages).
  std::string Texts() const;

 private:
  QString button_;
  QTimer timer_;
  std::vector<MessageBoxSeen> seen_;
};

}  // namespace mirolet::test
