// How long each program's window leaves a window manager's ping unanswered while it loads at
// practice scale: the time a desktop would show it as not responding (greyed, "not responding"
// in its title). The window is made in-process and shown on an X display, the pings sent from a
// thread of their own (tests/support/ping_sender), one every 100 ms, from just before the load to
// the answer of the last ping sent while it ran.
//
// usage: bench_ping --db /var/lib/mirolet/bench/realistic-100k.fdb [--layout realistic]
//          [--repeat N]
// Needs an X display (bench/run runs it under xvfb-run).

#include <QApplication>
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
#include "diarystats/main.h"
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
                   bench::FormatSeconds(gap.load) + " of load; " + std::to_string(gap.sent) +
                       " pings sent, " + std::to_string(gap.answered) + " answered",
                   gap.longest / gap.load, std::nullopt});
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
  }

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
