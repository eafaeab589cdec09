#pragma once
// Watches the progress the windows show while they wait for the server (grid/server_wait.h):
// what it said, when it came and went, and acts once, as the user would, just after it first
// shows. Input goes through the window system's path: to the QWindow, at Stop's place.
//
//   test::WaitProgressWatch watch([] { test::ClickStopThroughTheWindow(); });
//   window.LogIn1->trigger();
//   EXPECT_EQ(watch.Texts(), QStringList{"Connecting to the practice server..."});

#include <QObject>
#include <QStringList>

#include <chrono>
#include <functional>

namespace mirolet::test {

class WaitProgressWatch : public QObject {
 public:
  using Clock = std::chrono::steady_clock;

  explicit WaitProgressWatch(std::function<void()> act = {});
  ~WaitProgressWatch() override;
  WaitProgressWatch(const WaitProgressWatch&) = delete;
  WaitProgressWatch& operator=(const WaitProgressWatch&) = delete;

  // Acts once more, as a user who waits and tries again, when the progress on show comes to
  // say something beginning with `prefix`.
  void ActAgainWhenItSays(const QString& prefix) { againWhen_ = prefix; }

  // What each progress said when it showed.
  const QStringList& Texts() const { return texts_; }
  bool Acted() const { return acts_ > 0; }
  int Acts() const { return acts_; }
  // When it acted first, and last.
  Clock::time_point FirstActedAt() const { return firstActedAt_; }
  Clock::time_point ActedAt() const { return actedAt_; }
  // When the last progress shown went (its wait over); the epoch while none has.
  Clock::time_point GoneAt() const { return goneAt_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Act();
  void ActAgainOnceItSays();

  std::function<void()> act_;
  QString againWhen_;
  QStringList texts_;
  bool actionDue_ = false;
  int acts_ = 0;
  Clock::time_point firstActedAt_{};
  Clock::time_point actedAt_{};
  Clock::time_point goneAt_{};
};

// A click on the progress's Stop as the window system delivers it: to its window, at its place.
void ClickStopThroughTheWindow();
// A key pressed and let go in the window the progress stands in, as the window system delivers
// it (to the QWindow, which gives it to its focus).
void PressKeyThroughTheWindow(Qt::Key key);

}  // namespace mirolet::test
