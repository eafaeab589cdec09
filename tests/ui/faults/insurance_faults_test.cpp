// The payments checker when its server goes away: while the summary is shown, and in the
// middle of loading it under the busy sweep. The user sees the client library's text, the
// sweep stops and its strip is repainted, and once the server is back a new login works.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QTest>

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <thread>

#include "data/detail/client_api.h"
#include "data/query.h"
#include "data/transaction.h"
#include "fault_practice.h"
#include "insurance/main.h"
#include "panel_pixels.h"
#include "support/grid_input.h"
#include "support/main_window_fixture.h"
#include "support/tcp_relay.h"
#include "support/ui_test_support.h"

using namespace mirolet;
using insurance::TfrmMain;
using test::AnswerNextLogin;
using test::AnswerNextMessageBox;
using test::Loss;

namespace {

using namespace std::chrono_literals;

const QRgb kBarColor = qRgb(164, 196, 235);  // the sweep's bar, colour number 15451300

QString ProgramTitle() {
  return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

// The threads of this process, by id.
std::set<pid_t> Threads() {
  std::set<pid_t> ids;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
    ids.insert(static_cast<pid_t>(std::stol(entry.path().filename().string())));
  return ids;
}

class PaymentsWindowFaults : public test::MainWindowTest<insurance::TfrmMain, &insurance::frmMain> {
 protected:
  static void SetUpTestSuite() {
    server_ = new mirolet::testing::FaultServer();
    practice_ = test::MakeFaultPractice(*server_, "faults-payments").release();
  }
  static void TearDownTestSuite() {
    delete practice_;
    delete server_;
  }

  void SetUp() override {
    server_->Start();
    MainWindowTest::SetUp();
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    server_->Start();
  }

  // File, "Log In...", the dialog confirmed, then "Retrieve data?" answered Yes.
  void LogInAndRetrieve(const test::LoginInput& input) {
    auto answered = AnswerNextLogin(input);
    auto retrieve = AnswerNextMessageBox("Yes");
    window_->LogIn1->trigger();
    ASSERT_TRUE(*answered);
    ASSERT_TRUE(retrieve->has_value());
    EXPECT_EQ((*retrieve)->text, "Retrieve data?");
  }

  // A login that ends in one message box (answered OK), which is returned.
  test::MessageBoxSeen LogInToABox(const test::LoginInput& input) {
    auto answered = AnswerNextLogin(input);
    auto box = AnswerNextMessageBox("OK");
    window_->LogIn1->trigger();
    EXPECT_TRUE(*answered);
    EXPECT_TRUE(box->has_value());
    return box->value_or(test::MessageBoxSeen{});
  }

  int Rows() const { return window_->cxGrid1->RowCountShown(); }

  // Nothing is left of the lost connection, and nothing of the load.
  void ExpectDroppedCleanly() {
    EXPECT_EQ(Rows(), 0);
    EXPECT_FALSE(window_->IBDatabase1.Connected());
    EXPECT_FALSE(window_->IBTransaction1.InTransaction());
    EXPECT_EQ(window_->StatusText(), "Disconnected");
    EXPECT_EQ(window_->Panel4->text(), "");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the busy cursor is gone";
    EXPECT_EQ(test::ActiveModal(), nullptr);
  }

  void ExpectNewLoginShows(int rows) {
    server_->Start();
    LogInAndRetrieve(test::LoginTo(*server_, *practice_));
    EXPECT_EQ(Rows(), rows);
    EXPECT_EQ(window_->StatusText(),
              "Connected to " + QString::fromStdString(server_->Target(practice_->Path())));
  }

  static mirolet::testing::FaultServer* server_;
  static mirolet::testing::ServerDatabase* practice_;
};
mirolet::testing::FaultServer* PaymentsWindowFaults::server_ = nullptr;
mirolet::testing::ServerDatabase* PaymentsWindowFaults::practice_ = nullptr;

class SummaryShownWhenTheServerGoes : public PaymentsWindowFaults,
                                      public ::testing::WithParamInterface<Loss> {};

}  // namespace

TEST_P(SummaryShownWhenTheServerGoes, TheNextLoginSaysSoAndOnceItIsBackALoginWorks) {
  const test::LoginInput login = test::LoginTo(*server_, *practice_);
  LogInAndRetrieve(login);
  ASSERT_EQ(Rows(), 2);
  test::LoseServer(*server_, GetParam());

  // The login closes the shown summary first, which finds the server gone: that loss is let
  // go, and the login's own connect runs and says why it cannot connect.
  const test::MessageBoxSeen error = LogInToABox(login);
  EXPECT_EQ(error.title, "Information");
  EXPECT_TRUE(error.text.contains("Unable to complete network request to host \"localhost\""))
      << error.text.toStdString();
  ExpectDroppedCleanly();

  // While it is still away, a login cannot connect and says why.
  const test::MessageBoxSeen refused = LogInToABox(login);
  EXPECT_EQ(refused.title, "Information");
  EXPECT_TRUE(refused.text.contains("Unable to complete network request to host \"localhost\""))
      << refused.text.toStdString();
  ExpectDroppedCleanly();

  ExpectNewLoginShows(2);
}

INSTANTIATE_TEST_SUITE_P(Loss, SummaryShownWhenTheServerGoes,
                         ::testing::Values(Loss::Stop, Loss::Crash),
                         [](const auto& info) { return test::LossName(info.param); });

// ---- the server goes during the load ------------------------------------------------------

namespace {

// Where in the load the server goes: after the before-open step (the statement has not run),
// or after the first row has arrived (the rest are still on the server).
enum class Moment { BeforeTheStatement, WhileFetching };

// Runs an action once, before the second fetch the client library is asked for, on the thread
// that asks (the connection's own): the first row is in, the rest are still on the server.
class BeforeSecondFetch {
 public:
  explicit BeforeSecondFetch(std::function<void()> action)
      : api_(data::ClientLibrary::Shared()->Api()), original_(api_.dsql_fetch) {
    pending_ = std::move(action);
    fetches_ = 0;
    real_ = original_;
    api_.dsql_fetch = &Fetch;
  }
  ~BeforeSecondFetch() { api_.dsql_fetch = original_; }
  BeforeSecondFetch(const BeforeSecondFetch&) = delete;
  BeforeSecondFetch& operator=(const BeforeSecondFetch&) = delete;

 private:
  static ISC_STATUS Fetch(ISC_STATUS* status, isc_stmt_handle* statement, unsigned short version,
                          const XSQLDA* area) {
    if (++fetches_ == 2 && pending_) std::exchange(pending_, nullptr)();
    return real_(status, statement, version, area);
  }
  data::ClientApi& api_;
  decltype(data::ClientApi::dsql_fetch) original_;
  static inline std::function<void()> pending_;
  static inline int fetches_ = 0;
  static inline decltype(data::ClientApi::dsql_fetch) real_ = nullptr;
};

struct LoadCase {
  const char* name;
  Moment moment;
  Loss loss;
};

class ServerGoesDuringTheLoad : public PaymentsWindowFaults,
                                public ::testing::WithParamInterface<LoadCase> {
 protected:
  static void SetUpTestSuite() {
    PaymentsWindowFaults::SetUpTestSuite();
    // Enough companies that their rows come in many batches.
    auto db = practice_->Connect();
    data::Transaction transaction(*db);
    data::Query company(*db, transaction, "Company");
    company.SetSQL("insert into HEALTHCO (COMNUMBER, NAME) values (:n, :name)");
    data::Query patient(*db, transaction, "Patient");
    patient.SetSQL("insert into PATPER (ACCNUMBER, COMNUMBER) values (:acc, :n)");
    for (int n = 1000; n < 1000 + kCompanies; ++n) {
      company.ParamByName("n").SetInteger(n);
      company.ParamByName("name").SetString("Company " + std::to_string(n));
      company.ExecSQL();
      patient.ParamByName("acc").SetInteger(100000 + n);
      patient.ParamByName("n").SetInteger(n);
      patient.ExecSQL();
    }
    transaction.Commit();
  }

  // Runs inside the load, which it blocks as a slow call does (on the user-interface thread, or
  // on the connection's own while it fetches):
  // once the sweep shows on the panel, the server goes.
  void LoseServerOnceTheSweepShows() {
    workerThreads_.clear();
    for (pid_t id : Threads())
      if (!threadsBeforeLoad_.count(id)) workerThreads_.insert(id);
    const auto panel = static_cast<xcb_window_t>(window_->Panel3->winId());
    std::thread watcher([this, panel] {
      const test::PanelPixels pixels;
      const auto giveUp = std::chrono::steady_clock::now() + 20s;  // a hang guard
      while (std::chrono::steady_clock::now() < giveUp) {
        if (pixels.Shows(panel, kBarColor).value_or(false)) {
          sweepSeen_ = true;
          break;
        }
        std::this_thread::sleep_for(5ms);
      }
      test::LoseServer(*server_, GetParam().loss);
    });
    watcher.join();
  }

  bool PanelShowsTheBar() const {
    const test::PanelPixels pixels;
    return pixels.Shows(static_cast<xcb_window_t>(window_->Panel3->winId()), kBarColor)
        .value_or(true);
  }

  static constexpr int kCompanies = 5000;
  std::set<pid_t> threadsBeforeLoad_;
  std::set<pid_t> workerThreads_;
  bool sweepSeen_ = false;
};

}  // namespace

TEST_P(ServerGoesDuringTheLoad, TheSweepStopsTheStripIsRepaintedAndTheErrorIsShown) {
  ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "run under an X server (xvfb-run)";
  bool lost = false;
  auto beforeOpen = window_->IBQuery1.BeforeOpen;
  auto calcFields = window_->IBQuery1.OnCalcFields;
  window_->IBQuery1.BeforeOpen = [&, beforeOpen](data::Query& q) {
    beforeOpen(q);
    if (GetParam().moment == Moment::BeforeTheStatement && !lost) {
      lost = true;
      LoseServerOnceTheSweepShows();
    }
  };
  window_->IBQuery1.OnCalcFields = calcFields;
  std::optional<BeforeSecondFetch> whileFetching;
  if (GetParam().moment == Moment::WhileFetching)
    whileFetching.emplace([&] {
      lost = true;
      LoseServerOnceTheSweepShows();
    });

  auto answered = AnswerNextLogin(test::LoginTo(*server_, *practice_));
  // The connection is made when "Retrieve data?" asks: threads started after this are the load's.
  auto retrieve = test::OnNextModal<QMessageBox>([this](QMessageBox* box) {
    threadsBeforeLoad_ = Threads();
    test::PressButton(box, "Yes");
  });
  auto error = AnswerNextMessageBox("OK");
  window_->LogIn1->trigger();
  ASSERT_TRUE(*answered);
  ASSERT_TRUE(*retrieve);
  ASSERT_TRUE(lost) << "the load ended before the server could go";
  EXPECT_TRUE(sweepSeen_) << "the sweep was not drawn while the load was blocked";

  ASSERT_TRUE(error->has_value());
  EXPECT_EQ((*error)->title, ProgramTitle());
  EXPECT_TRUE(test::IsConnectionLostText((*error)->text)) << (*error)->text.toStdString();
  ExpectDroppedCleanly();

  // The sweep's worker ends and its strip is painted plain again.
  EXPECT_FALSE(workerThreads_.empty()) << "no worker thread was running during the load";
  EXPECT_TRUE(test::ProcessUntil([&] {
    const std::set<pid_t> now = Threads();
    for (pid_t id : workerThreads_)
      if (now.count(id)) return false;
    return true;
  })) << "the sweep's worker did not end";
  EXPECT_TRUE(test::ProcessUntil([&] { return !PanelShowsTheBar(); }))
      << "the strip was not repainted";

  window_->IBQuery1.BeforeOpen = beforeOpen;
  window_->IBQuery1.OnCalcFields = calcFields;
  ExpectNewLoginShows(2 + kCompanies);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, ServerGoesDuringTheLoad,
    ::testing::Values(LoadCase{"StoppedBeforeTheStatement", Moment::BeforeTheStatement, Loss::Stop},
                      LoadCase{"CrashedBeforeTheStatement", Moment::BeforeTheStatement,
                               Loss::Crash},
                      LoadCase{"CrashedWhileFetching", Moment::WhileFetching, Loss::Crash}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PaymentsWindowFaults, AfterAResetWhileIdleOneLogInConnects) {
  mirolet::testing::TcpRelay relay("127.0.0.1", server_->Port());
  test::LoginInput login = test::LoginTo(*server_, *practice_);
  login.server = QStringLiteral("localhost/%1").arg(relay.Port());
  LogInAndRetrieve(login);
  ASSERT_EQ(Rows(), 2);
  relay.ResetAll();
  // One login: the old connection's loss is not the answer to it.
  LogInAndRetrieve(login);
  EXPECT_EQ(Rows(), 2);
  EXPECT_TRUE(window_->StatusText().startsWith("Connected to "))
      << window_->StatusText().toStdString();
  window_.reset();  // its connection goes before the relay
}
