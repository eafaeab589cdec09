// How long each program's window leaves a window manager's ping unanswered while it loads at
// practice scale: the time a desktop would show it as not responding (greyed, "not responding"
// in its title). The window is made in-process and shown on an X display, the pings sent from a
// thread of their own (tests/support/ping_sender), one every 100 ms, from just before the load to
// the answer of the last ping sent while it ran. Each is held to half a second. Also: how long
// Esc, pressed while the diary summary's first call still runs (the server sorting before its
// first row), takes to end the read, held to half a second too.
//
// usage: bench_ping --db /var/lib/mirolet/bench/realistic-100k.fdb [--layout realistic]
//          [--repeat N]
// Needs an X display (bench/run runs it under xvfb-run).

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "application.h"
#include "data/data_link.h"
#include "data/error.h"
#include "data/query.h"
#include "data/transaction.h"
#include "diarystats/diarydetails.h"
#include "diarystats/main.h"
#include "grid/grid_style.h"
#include "insurance/company_accounts_window.h"
#include "insurance/main.h"
#include "report.h"
#include "support/ping_sender.h"
#include "support/session_bus.h"
#include "timing.h"
#include "window_login.h"

namespace {

using namespace mirolet;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A guard against a window that never answers or a load that never ends, not a figure.
constexpr auto kGiveUp = 120s;
// The longest a window may leave a ping unanswered, and Esc may take to end a read.
constexpr double kAllowedSeconds = 0.5;
// Esc is pressed this far into the diary summary's load, while its first call still runs.
constexpr auto kEscAfter = 1500ms;

// Handles events until done() holds; throws after kGiveUp.
void ProcessEventsUntil(const std::function<bool()>& done, const char* what) {
  const auto giveUp = Clock::now() + kGiveUp;
  while (!done()) {
    if (Clock::now() > giveUp) throw std::runtime_error(std::string("gave up waiting for ") + what);
    QApplication::processEvents(QEventLoop::AllEvents, 10);
    std::this_thread::sleep_for(2ms);
  }
}

void ShowAndWait(QWidget& window) {
  window.show();
  ProcessEventsUntil(
      [&] { return window.windowHandle() != nullptr && window.windowHandle()->isExposed(); },
      "the window to be shown");
}

struct Gap {
  double longest = 0;  // seconds
  double load = 0;     // seconds
  int sent = 0;
  int answered = 0;
};

// One load with the window pinged throughout. The load is over when the call has returned and
// the busy cursor the windows show while loading is gone, however the load reaches its end; the
// pings are followed until the last one sent by then is answered (or Stop counts it as waiting).
Gap PingedLoad(QWidget& window, const std::function<void()>& load) {
  test::PingSender ping;
  ping.Start(static_cast<std::uint32_t>(window.winId()));
  // The window answers before the load: the pings reach it and their answers come back.
  ProcessEventsUntil([&] { return ping.Answered() > 0; }, "an answer to the first ping");
  Gap gap;
  gap.load = bench::Seconds([&] {
    load();
    ProcessEventsUntil([] { return QApplication::overrideCursor() == nullptr; },
                       "the end of the load");
  });
  const int sentByTheEnd = ping.Sent();
  ProcessEventsUntil([&] { return ping.Answered() >= sentByTheEnd; }, "the pings' answers");
  ping.Stop();
  gap.longest = std::chrono::duration<double>(ping.LongestUnanswered()).count();
  gap.sent = ping.Sent();
  gap.answered = ping.Answered();
  return gap;
}

// The middle run by its longest gap (the upper one of an even count).
Gap Middle(std::vector<Gap> runs) {
  std::sort(runs.begin(), runs.end(),
            [](const Gap& a, const Gap& b) { return a.longest < b.longest; });
  return runs.at(runs.size() / 2);
}

void Print(const std::string& load, const std::string& practice, const std::vector<Gap>& runs) {
  const Gap gap = Middle(runs);
  bench::PrintRow({"Longest unanswered ping, " + load + " (" + practice + ")",
                   bench::FormatSeconds(gap.longest),
                   bench::FormatSeconds(kAllowedSeconds) + " allowed; " +
                       bench::FormatSeconds(gap.load) + " of load; " + std::to_string(gap.sent) +
                       " pings sent, " + std::to_string(gap.answered) + " answered",
                   gap.longest / kAllowedSeconds, 1.0});
}

// Answers each message box as it shows (the box a stopped read ends with), as a user would.
class BoxAnswerer : public QObject {
 public:
  BoxAnswerer() { QCoreApplication::instance()->installEventFilter(this); }
  ~BoxAnswerer() override { QCoreApplication::instance()->removeEventFilter(this); }
  BoxAnswerer(const BoxAnswerer&) = delete;
  BoxAnswerer& operator=(const BoxAnswerer&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show)
      if (auto* box = qobject_cast<QMessageBox*>(watched))
        QTimer::singleShot(0, box, [box] { box->done(QMessageBox::Ok); });
    return false;
  }
};

// Presses Esc on the window, as the window system delivers a key, once the read has run for
// kEscAfter; keeps when, how many rows had come by then, and when the read ended.
class EscDuringTheRead : public data::DataLink {
 public:
  EscDuringTheRead(data::Query& query, QWidget& window) : query_(query), window_(window) {
    query_.AddLink(this);
  }
  ~EscDuringTheRead() override { query_.RemoveLink(this); }
  EscDuringTheRead(const EscDuringTheRead&) = delete;
  EscDuringTheRead& operator=(const EscDuringTheRead&) = delete;

  void DataSetReadBegins() override { began = Clock::now(); }
  void DataSetReading(std::size_t rows) override {
    if (pressed || Clock::now() - began < kEscAfter) return;
    pressed = true;
    rowsWhenPressed = rows;
    pressedAt = Clock::now();
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
      QKeyEvent key(type, Qt::Key_Escape, Qt::NoModifier);
      QCoreApplication::sendEvent(window_.windowHandle(), &key);
    }
  }
  void DataSetReadEnded() override { endedAt = Clock::now(); }

  bool pressed = false;
  std::size_t rowsWhenPressed = 0;
  Clock::time_point began{};
  Clock::time_point pressedAt{};
  Clock::time_point endedAt{};

 private:
  data::Query& query_;
  QWidget& window_;
};

// The diary summary's load after login, stopped with Esc while its first call runs.
void EscToStopped(diarystats::TfrmMain& window, const bench::Options& options) {
  std::vector<double> seconds;
  std::size_t mostRows = 0;
  for (int r = 0; r < options.repeat; ++r) {
    window.IBDatabase1.SetConnected(false);
    BoxAnswerer boxes;
    EscDuringTheRead esc(window.IBQuery1, window);
    try {
      bench::Attach(window.IBDatabase1, options);
    } catch (const data::OperationStopped&) {
      // As a login would: the connection made, the summary's read stopped.
    }
    if (!esc.pressed) throw std::runtime_error("the summary was read before Esc was due");
    if (window.IBQuery1.Active()) throw std::runtime_error("Esc did not stop the read");
    seconds.push_back(std::chrono::duration<double>(esc.endedAt - esc.pressedAt).count());
    mostRows = std::max(mostRows, esc.rowsWhenPressed);
  }
  std::sort(seconds.begin(), seconds.end());
  const double median = seconds.at(seconds.size() / 2);
  bench::PrintRow({"Esc to stopped, pressed " + bench::FormatSeconds(kEscAfter.count() / 1000.0) +
                       " into the diary activity summary load after login (" +
                       (mostRows == 0 ? std::string("its first call, no row yet")
                                      : std::to_string(mostRows) + " rows in at most") +
                       ")",
                   bench::FormatSeconds(median), bench::FormatSeconds(kAllowedSeconds) + " allowed",
                   median / kAllowedSeconds, 1.0});
  window.IBDatabase1.SetConnected(false);
}

// The account with the most appointments up to today: the details window the diary opens on a
// double click, its one edited appointment posted, committed, its list read again and the row
// found (as after every save).
void DetailsCycle(const bench::Options& options, const std::string& practice) {
  data::Database database;
  bench::Attach(database, options);
  std::int32_t account = 0;
  {
    data::Transaction transaction(database);
    data::Query busiest(database, transaction, "Busiest");
    busiest.SetSQL(
        "select first 1 ACCOUNT from DIARYTWO where STARTDATE <= current_date group by ACCOUNT "
        "order by count(*) desc");
    busiest.Open();
    account = static_cast<std::int32_t>(busiest.Fields(0).AsInteger());
    busiest.Close();
    transaction.Commit();
  }
  diarystats::TfrmDiaryDetails window(database, grid::GridTableViewStyleSheetDevExpress());
  window.PatientAccount = account;
  ShowAndWait(window);
  window.activateWindow();  // the list is read once the window is active
  data::Query& list = window.PatAppts;
  ProcessEventsUntil([&] { return list.Active(); }, "the appointments to be read");
  list.MoveTo(list.RecordCount() / 2);
  data::Field& subject = list.FieldByName("SUBJECT");
  const std::string original = subject.AsString();
  std::vector<Gap> runs;
  // Each round changes the subject and the last one (or one more) puts it back.
  const int rounds = options.repeat + options.repeat % 2;
  for (int r = 0; r < rounds; ++r) {
    list.Edit();
    subject.SetValue(r % 2 == 0 ? original + " (checked)" : original);
    const Gap gap = PingedLoad(window, [&] { list.Post(); });
    if (r < options.repeat) runs.push_back(gap);
  }
  Print("diary details cycle (post, commit, reopen, find) on the busiest account (" +
            std::to_string(list.RecordCount()) + " appointments)",
        practice, runs);
}

std::string Practice(data::Database& database, data::Transaction& transaction,
                     const bench::Options& options) {
  data::Query count(database, transaction, "Patients");
  count.SetSQL("select count(*) from patper");
  count.Open();
  const std::int64_t patients = count.Fields(0).AsInteger();
  count.Close();
  const std::string size =
      patients % 1000 == 0 ? std::to_string(patients / 1000) + "k" : std::to_string(patients);
  return size + " patients" + (options.layout.empty() ? "" : ", " + options.layout + " layout");
}

int Run(const bench::Options& options) {
  std::string practice;
  {
    // The diary statistics window: the summary is opened by the connection, as after a login.
    diarystats::TfrmMain window;
    ShowAndWait(window);
    std::vector<Gap> runs;
    for (int r = 0; r < options.repeat; ++r) {
      window.IBDatabase1.SetConnected(false);
      runs.push_back(PingedLoad(window, [&] { bench::Attach(window.IBDatabase1, options); }));
    }
    // In the summary's transaction, still open.
    practice = Practice(window.IBDatabase1, window.IBTransaction1, options);
    Print("diary activity summary load after login", practice, runs);
    EscToStopped(window, options);
  }
  DetailsCycle(options, practice);

  insurance::TfrmMain window;
  ShowAndWait(window);
  bench::Attach(window.IBDatabase1, options);
  std::vector<Gap> summary;
  for (int r = 0; r < options.repeat; ++r) {
    window.IBQuery1.Close();  // its AfterClose commits
    summary.push_back(PingedLoad(window, [&] { window.RetrieveData(); }));
  }
  Print("payments summary load", practice, summary);

  // The row without a company name, opened as a double click on it does: the window made and
  // its accounts read in the summary's transaction (its modal loop, after the read, left out).
  std::vector<Gap> drilldown;
  std::size_t accountsRead = 0;
  for (int r = 0; r < options.repeat; ++r) {
    std::unique_ptr<insurance::TfrmCompanyAccounts> accounts;
    drilldown.push_back(PingedLoad(window, [&] {
      accounts = std::make_unique<insurance::TfrmCompanyAccounts>(
          window.IBDatabase1, window.IBTransaction1, insurance::CompanyRow{}, QString(),
          window.cxGrid1->StyleSheet(), &window);
      accounts->Load();
    }));
    accountsRead = accounts->Accounts.RecordCount();
  }
  Print("payments summary's drill-down of the no-company row (" + std::to_string(accountsRead) +
            " accounts)",
        practice, drilldown);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // The pings go through an X server: Qt's xcb platform, not the benchmarks' offscreen one.
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    std::cerr << "bench_ping: needs an X display (run it under xvfb-run)" << std::endl;
    return 1;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  mirolet::test::KeepOffTheSessionBus();
  return bench::RunWithApplication(argc, argv, "bench_ping", Run);
}
