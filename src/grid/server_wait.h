#pragma once
// The one place where the windows wait for the practice server. Every call into the client
// library runs on its connection's own thread (data/connection_thread.h); the window hands it
// over and waits here: it paints and answers the window manager and accessibility all the while,
// and after a quarter of a second shows what it is waiting for (connecting, reading with the rows
// so far, saving) with a Stop button, over the active window. Meanwhile it takes no input but
// Stop and Esc (see input_gate.h), so no second action starts; timers wait too, as their work
// could reach the query being read. A call that ends within a few milliseconds, as most do,
// shows nothing and lets nothing else run.

#include <QFrame>
#include <QPointer>
#include <QString>

#include "data/call_waiter.h"

class QLabel;
class QPushButton;

namespace mirolet::grid {

// The words a grid uses for its read.
struct ReadTexts {
  // What is being read, after "Reading": "the summary".
  QString subject = QStringLiteral("the rows");
  // The message of a stopped read.
  QString stopped = QStringLiteral("Reading was stopped; nothing is shown.");
};

// What a wait shows: its text and Stop, centred over the window it stands in.
class WaitProgress : public QFrame {
  Q_OBJECT

 public:
  explicit WaitProgress(QWidget* host);
  void SetText(const QString& text);
  QString Text() const;
  QPushButton* StopButton() const { return stop_; }
  void Place();

 private:
  QLabel* label_;
  QPushButton* stop_;
};

class ServerWait : public data::CallWaiter {
 public:
  // Becomes the waiter of every call (data::SetCallWaiter) while it lives. Make it after the
  // QApplication, on its thread.
  ServerWait();
  ~ServerWait() override;
  ServerWait(const ServerWait&) = delete;
  ServerWait& operator=(const ServerWait&) = delete;

  void Wait(data::PendingCall& call) override;

  // The progress on show now (the innermost wait's), or null.
  static WaitProgress* Shown();
  // What the progress says of a call.
  static QString TextOf(const data::PendingCall& call);
};

}  // namespace mirolet::grid
