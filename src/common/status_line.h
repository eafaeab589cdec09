#pragma once
// The status line at the foot of both main windows: one text area, 19 pixels high, that keeps
// what the window last wrote into it. Unlike a status bar's temporary message, no status tip
// of a menu or control can replace or clear it.

#include <QLabel>
#include <QString>

namespace mirolet::common {

class StatusLine : public QLabel {
 public:
  static constexpr int kHeight = 19;

  explicit StatusLine(QWidget* parent = nullptr);
};

}  // namespace mirolet::common
