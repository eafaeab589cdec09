// Both programs, logged in to a practice, asked to end from outside (SIGTERM as at logout or
// `kill`, SIGINT as from a terminal): each ends with the code of a normal end and leaves no
// attachment on the server. The programs are run as built on the tests' X server and driven from
// outside as a person would: the File menu opened with the mouse, the password typed.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <QThread>

#include <chrono>
#include <csignal>
#include <string>

#include "common/file_settings_store.h"
#include "common/settings_store.h"
#include "data/query.h"
#include "data/transaction.h"
#include "mkpractice/schema.h"
#include "support/beside_tests.h"
#include "support/tcp_relay.h"
#include "support/test_database.h"
#include "support/ui_test_support.h"

namespace {

using mirolet::test::kModalTimeoutMs;
using mirolet::test::WaitUntil;

// Runs xdotool (the X server's own view of windows, the mouse and keys) and gives what it printed.
QString Xdotool(const QStringList& arguments) {
  QProcess xdotool;
  xdotool.start("xdotool", arguments);
  xdotool.waitForFinished(kModalTimeoutMs);
  return QString::fromUtf8(xdotool.readAllStandardOutput()).trimmed();
}

// The first visible window of the process whose title matches, or empty.
QString WindowOf(const QProcess& program, const QString& title) {
  const QString found = Xdotool({"search", "--all", "--onlyvisible", "--pid",
                                 QString::number(program.processId()), "--name", title});
  return found.split('\n').first();
}

QString WaitForWindowOf(const QProcess& program, const QString& title) {
  QString window;
  WaitUntil([&] { return !(window = WindowOf(program, title)).isEmpty(); });
  return window;
}

// The program's attachments as the server's monitoring tables show them now.
long AttachmentsOf(mirolet::testing::TestDatabase& practice, qint64 pid) {
  auto db = practice.Connect();
  mirolet::data::Transaction transaction(*db);  // a snapshot of its own: the present
  mirolet::data::Query query(*db, transaction, "Monitor");
  query.SetSQL("select count(*) from MON$ATTACHMENTS where MON$REMOTE_PID = :pid");
  query.ParamByName("pid").SetInteger(int(pid));
  query.Open();
  return query.Fields(0).AsInteger();
}

// The last login, as the dialog keeps it (the test main points the settings at a folder of its
// own, which the program inherits): only the password is left to type.
void RememberLogin(const std::string& practicePath, const QString& server) {
  auto store = mirolet::common::MakeUserSettingsStore();
  ASSERT_TRUE(
      store->OpenKey("SOFTWARE\\MIROLET\\CURRENT", mirolet::common::KeyAccess::CreateIfMissing));
  store->WriteString("Current Database", QString::fromStdString(practicePath));
  store->WriteString("Server", server);
  store->WriteString("ActiveServer", server);
  store->WriteString("Current User", "DEMO");
}

// A program started beside the tests, killed at the end if it is still running.
class RunningProgram {
 public:
  explicit RunningProgram(const char* executable) {
    process.start(QString::fromStdString(mirolet::test::BesideTheTests(executable)), {});
  }
  ~RunningProgram() {
    if (process.state() != QProcess::NotRunning) {
      process.kill();
      process.waitForFinished();
    }
  }
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;
  QProcess process;
};

// File, then its first item (Log In), with the mouse on the menu bar and keys in the menu; the
// remembered login's password typed and Enter.
void LogInAsAPersonDoes(const QProcess& program, const QString& mainTitle) {
  const QString main = WaitForWindowOf(program, mainTitle);
  ASSERT_FALSE(main.isEmpty()) << "no main window";
  Xdotool({"mousemove", "--window", main, "14", "10", "click", "1"});
  Xdotool({"sleep", "0.3", "key", "Down", "Return"});
  const QString login = WaitForWindowOf(program, "^Mirolet Practice Login$");
  ASSERT_FALSE(login.isEmpty()) << "the login dialog did not open";
  Xdotool({"windowfocus", "--sync", login, "type", "demo"});
  Xdotool({"key", "Return"});
}

struct Ending {
  const char* name;
  const char* executable;
  const char* mainTitle;   // the main window, found by its title
  const char* afterLogin;  // what shows once logged in: a box still open, or the main window
  int signal;
};

void PrintTo(const Ending& e, std::ostream* os) {
  *os << e.name;
}

class EndedFromOutside : public ::testing::TestWithParam<Ending> {};

TEST_P(EndedFromOutside, EndsWithTheNormalCodeAndLeavesNoAttachment) {
  const Ending& ending = GetParam();
  mirolet::testing::TestDatabase practice("ending");
  mirolet::practice::CreatePracticeSchema(practice.Admin());
  practice.Execute("insert into PATPER (ACCNUMBER, FIRST, SURNAME) values (301, 'Ann', 'Smith')");
  practice.Execute(
      "insert into DIARYTWO (ACTIVITYID, ACCOUNT, STARTDATE, STARTTIME, ENDTIME, SUBJECT) "
      "values (1, 301, current_date - 1, '09:00', '09:30', 'Check-up')");

  ASSERT_NO_FATAL_FAILURE(RememberLogin(practice.Path(), "local"));
  RunningProgram running(ending.executable);
  QProcess& program = running.process;
  ASSERT_TRUE(program.waitForStarted());
  ASSERT_NO_FATAL_FAILURE(LogInAsAPersonDoes(program, ending.mainTitle));

  ASSERT_TRUE(WaitUntil([&] { return AttachmentsOf(practice, program.processId()) == 1; }))
      << "the program did not log in";
  ASSERT_FALSE(WaitForWindowOf(program, ending.afterLogin).isEmpty());

  ::kill(pid_t(program.processId()), ending.signal);
  ASSERT_TRUE(program.waitForFinished(kModalTimeoutMs)) << "the program went on";
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
  EXPECT_EQ(AttachmentsOf(practice, program.processId()), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, EndedFromOutside,
    ::testing::Values(
        // The payments checker asks "Retrieve data?" after a login: it ends with the box open.
        Ending{"InsuranceByTermWithABoxOpen", MIROLET_INSURANCE_EXE,
               "^Mirolet Health Company Payments Checker$", "^Confirm$", SIGTERM},
        Ending{"DiaryStatsByTerm", MIROLET_DIARYSTATS_EXE, "^Mirolet Diary Statistics$",
               "^Mirolet Diary Statistics$", SIGTERM},
        Ending{"DiaryStatsByInterrupt", MIROLET_DIARYSTATS_EXE, "^Mirolet Diary Statistics$",
               "^Mirolet Diary Statistics$", SIGINT}),
    [](const auto& info) { return std::string(info.param.name); });

// The server stops answering while the payments checker reads its summary: a signal still ends
// the program at once (its call is ended by closing the connection), with the normal code.
TEST(EndedWhileWaiting, ATermDuringAHungCallEndsTheProgramWithinTwoSeconds) {
  mirolet::testing::TestDatabase practice("ending-hung");
  mirolet::practice::CreatePracticeSchema(practice.Admin());
  mirolet::testing::TcpRelay relay;
  const QString server = QStringLiteral("localhost/%1").arg(relay.Port());
  ASSERT_NO_FATAL_FAILURE(RememberLogin(practice.Path(), server));
  RunningProgram running(MIROLET_INSURANCE_EXE);
  QProcess& program = running.process;
  ASSERT_TRUE(program.waitForStarted());
  ASSERT_NO_FATAL_FAILURE(LogInAsAPersonDoes(program, "^Mirolet Health Company Payments Checker$"));
  const QString retrieve = WaitForWindowOf(program, "^Confirm$");
  ASSERT_FALSE(retrieve.isEmpty()) << "the program did not log in";

  // "Retrieve data?" answered Yes while the server no longer answers: the read hangs.
  relay.Hang();
  Xdotool({"windowfocus", "--sync", retrieve, "key", "Return"});
  ASSERT_TRUE(WaitUntil(
      [&] { return relay.Count().fromClient > 0 && WindowOf(program, "^Confirm$").isEmpty(); }));
  QThread::msleep(500);
  ASSERT_EQ(program.state(), QProcess::Running);

  const auto start = std::chrono::steady_clock::now();
  ::kill(pid_t(program.processId()), SIGTERM);
  ASSERT_TRUE(program.waitForFinished(kModalTimeoutMs)) << "the program went on";
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
  relay.Resume();
}

}  // namespace
