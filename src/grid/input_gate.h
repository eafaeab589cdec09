#pragma once
// While the window waits for the server and keeps painting, no input may start a second action:
// this gate drops every key, mouse, wheel, touch and close request of the program, but lets one
// widget (the Stop button) take its own input and turns Esc into a stop. Input reaches a window
// first and is then passed on to the widget under the mouse or with the focus: only that second
// delivery is judged, so that a real click or key reaches Stop.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

namespace mirolet::grid {

class InputGate : public QObject {
 public:
  // Filters the whole program's events until it goes. stop runs for Esc. allowed may be null
  // (nothing takes input) and be set later.
  InputGate(QWidget* allowed, std::function<void()> stop);
  void Allow(QWidget* allowed) { allowed_ = allowed; }
  ~InputGate() override;
  InputGate(const InputGate&) = delete;
  InputGate& operator=(const InputGate&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool ForAllowed(QObject* watched) const;

  QPointer<QWidget> allowed_;
  // Windows (and widgets) asked to close meanwhile: asked again when the gate goes.
  std::vector<QPointer<QObject>> closesAsked_;
  std::function<void()> stop_;
};

}  // namespace mirolet::grid
