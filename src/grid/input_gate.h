#pragma once
// While a read runs on the user-interface thread and the window keeps painting between its
// batches, no input may start a second action: this gate drops every key, mouse, wheel, touch
// and close request of the program, but lets one widget (the Stop button) take its own input
// and turns Esc into a stop.

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace mirolet::grid {

class InputGate : public QObject {
 public:
  // Filters the whole program's events until it goes. stop runs for Esc.
  InputGate(QWidget* allowed, std::function<void()> stop);
  ~InputGate() override;
  InputGate(const InputGate&) = delete;
  InputGate& operator=(const InputGate&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool ForAllowed(QObject* watched) const;

  QPointer<QWidget> allowed_;
  std::function<void()> stop_;
};

}  // namespace mirolet::grid
