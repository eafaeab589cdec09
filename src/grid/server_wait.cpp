#include "grid/server_wait.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

#include <chrono>
#include <memory>
#include <vector>

#include "grid/input_gate.h"

namespace mirolet::grid {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A call quicker than this is waited for without handling any event.
constexpr auto kQuiet = 20ms;
// How long a wait goes before it shows itself.
constexpr auto kShowAfter = 250ms;
// How often the operation's progress notices are told.
constexpr auto kTickEvery = 100ms;
// The longest the window goes without handling its events.
constexpr auto kSlice = 10ms;

std::vector<WaitProgress*>& ShownNow() {
  static std::vector<WaitProgress*> shown;
  return shown;
}

// The window the wait stands in: the active one, else the modal one, else the first on show.
QWidget* HostWindow() {
  if (QWidget* active = QApplication::activeWindow()) return active;
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->isVisible() && top->isWindow() && !top->isMinimized()) return top;
  return nullptr;
}

// The progress of one wait, shown once it is due, and everything it changes undone at its end.
class OneWait {
 public:
  explicit OneWait(data::PendingCall& call)
      : call_(call), focusBefore_(QApplication::focusWidget()) {
    gate_ = std::make_unique<InputGate>(nullptr, [this] { call_.Stop(); });
  }
  ~OneWait() {
    gate_.reset();
    if (progress_ == nullptr) return;
    auto& shown = ShownNow();
    std::erase(shown, progress_.data());
    // Stop's window may not be the active one (a window system that has not activated it
    // yet): what counts is that Stop is where that window's keyboard goes.
    QPushButton* stop = progress_->StopButton();
    const bool hadFocus = stop->hasFocus() || stop->window()->focusWidget() == stop;
    delete progress_.data();
    if (hadFocus && focusBefore_ != nullptr && focusBefore_->isVisible())
      focusBefore_->setFocus(Qt::OtherFocusReason);
  }
  OneWait(const OneWait&) = delete;
  OneWait& operator=(const OneWait&) = delete;

  void Show() {
    QWidget* host = HostWindow();
    if (host == nullptr) return;
    progress_ = new WaitProgress(host);
    QObject::connect(progress_->StopButton(), &QPushButton::clicked, progress_,
                     [this] { call_.Stop(); });
    gate_->Allow(progress_->StopButton());
    ShownNow().push_back(progress_);
    Update();
    progress_->show();
    progress_->raise();
    // A keyboard user reaches Stop at once; Esc works wherever the focus is.
    progress_->StopButton()->setFocus(Qt::OtherFocusReason);
  }
  bool Shown() const { return progress_ != nullptr; }
  void Update() {
    if (progress_ == nullptr) return;
    progress_->SetText(ServerWait::TextOf(call_));
    progress_->Place();
  }

 private:
  data::PendingCall& call_;
  QPointer<QWidget> focusBefore_;
  std::unique_ptr<InputGate> gate_;
  QPointer<WaitProgress> progress_;
};

}  // namespace

WaitProgress::WaitProgress(QWidget* host) : QFrame(host) {
  setObjectName("WaitProgress");
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setAutoFillBackground(true);
  setAccessibleName("Waiting for the practice server");
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(12, 8, 8, 8);
  layout->setSpacing(12);
  label_ = new QLabel(this);
  label_->setObjectName("WaitProgressText");
  stop_ = new QPushButton("Stop", this);
  stop_->setObjectName("WaitProgressStop");
  stop_->setAccessibleDescription("Stops what the practice server is doing; nothing is changed");
  layout->addWidget(label_);
  layout->addWidget(stop_);
}

void WaitProgress::SetText(const QString& text) {
  if (label_->text() != text) label_->setText(text);
}

QString WaitProgress::Text() const {
  return label_->text();
}

void WaitProgress::Place() {
  adjustSize();
  QRect box(QPoint(0, 0), size());
  box.moveCenter(parentWidget()->rect().center());
  move(box.topLeft());
}

ServerWait::ServerWait() {
  data::SetCallWaiter(this);
}

ServerWait::~ServerWait() {
  if (data::CurrentCallWaiter() == this) data::SetCallWaiter(nullptr);
}

WaitProgress* ServerWait::Shown() {
  const auto& shown = ShownNow();
  return shown.empty() ? nullptr : shown.back();
}

QString ServerWait::TextOf(const data::PendingCall& call) {
  if (call.StopNotTakenYet())
    return QStringLiteral(
        "The practice server has not stopped yet. Stop again to close the connection.");
  if (call.Stopping()) return QStringLiteral("Stopping...");
  switch (call.Kind()) {
    case data::CallKind::Connecting:
      return QStringLiteral("Connecting to the practice server...");
    case data::CallKind::Reading: {
      const std::size_t rows = call.RowsSoFar();
      const QString subject = call.Subject().empty() ? QStringLiteral("the rows")
                                                     : QString::fromStdString(call.Subject());
      return QString("Reading %1: %2 %3 so far")
          .arg(subject, QLocale().toString(static_cast<qulonglong>(rows)),
               rows == 1 ? "row" : "rows");
    }
    case data::CallKind::Saving:
      return QStringLiteral("Saving...");
    case data::CallKind::Working:
      break;
  }
  return QStringLiteral("Waiting for the practice server...");
}

void ServerWait::Wait(data::PendingCall& call) {
  const auto start = Clock::now();
  if (call.WaitFor(std::chrono::duration_cast<std::chrono::milliseconds>(kQuiet))) return;
  OneWait wait(call);
  auto lastTick = start;
  for (;;) {
    // Paint and the window system's messages; input other than Stop and Esc is dropped by the
    // gate. No timers: a timer's work (a deferred resync of a view, a window's own timer) could
    // reach the query being read, which only a user's action could before.
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::X11ExcludeTimers);
    const auto now = Clock::now();
    if (now - lastTick >= kTickEvery) {
      lastTick = now;
      call.Tick();
    }
    if (!wait.Shown() && now - start >= kShowAfter) wait.Show();
    wait.Update();
    if (call.WaitFor(std::chrono::duration_cast<std::chrono::milliseconds>(kSlice))) break;
  }
}

}  // namespace mirolet::grid
