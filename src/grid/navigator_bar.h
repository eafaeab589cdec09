#pragma once
// The navigator bar: first, prior, next, last, delete, edit, post, cancel and refresh. There
// is no insert button: a new row could not be given its key. A click never takes the focus,
// so that an open in-place editor stays open while a button is pressed; the post button
// alone is reached with Tab, for the keyboard.

#include <QWidget>

#include <array>

class QToolButton;

namespace mirolet::grid {

enum class NavigatorButton { First, Prior, Next, Last, Delete, Edit, Post, Cancel, Refresh };
inline constexpr int kNavigatorButtonCount = 9;

// What the buttons can do now.
struct NavigatorState {
  bool active = false;  // the query is open
  long row = -1;        // the current row, -1 when none
  long rowCount = 0;
  bool editing = false;   // the current row is in editing
  bool editable = false;  // the grid allows editing and deleting
};

class NavigatorBar : public QWidget {
  Q_OBJECT

 public:
  explicit NavigatorBar(QWidget* parent = nullptr);

  QToolButton* Button(NavigatorButton which) const {
    return buttons_[static_cast<std::size_t>(which)];
  }
  void Update(const NavigatorState& state);

  static QString Hint(NavigatorButton which);
  // Whether a button is usable in a state (pure: the bar's enabling follows it).
  static bool Enabled(NavigatorButton which, const NavigatorState& state);

 signals:
  void Clicked(mirolet::grid::NavigatorButton which);

 private:
  std::array<QToolButton*, kNavigatorButtonCount> buttons_{};
};

}  // namespace mirolet::grid
