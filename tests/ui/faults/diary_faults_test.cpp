// The diary statistics tool when its server goes away (while the summary is shown, while the
// diary details window is open, between a post and its commit) and when two copies edit the
// same appointment. The user sees the client library's text, typed values are kept, and the
// database is never half-changed.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableView>
#include <QTest>

#include <chrono>
#include <functional>
#include <thread>

#include "data/client_library.h"
#include "data/query.h"
#include "diarystats/diarydetails.h"
#include "diarystats/main.h"
#include "fault_practice.h"
#include "grid/grid_style.h"
#include "support/before_database_info.h"
#include "support/box_catcher.h"
#include "support/grid_input.h"
#include "support/main_window_fixture.h"
#include "support/server_timeout_setting.h"
#include "support/tcp_relay.h"
#include "support/ui_test_support.h"

using namespace mirolet;
using diarystats::TfrmDiaryDetails;
using diarystats::TfrmMain;
using grid::NavigatorButton;
using test::AnswerNextLogin;
using test::AnswerNextMessageBox;
using test::Loss;
using FaultServer = mirolet::testing::FaultServer;
using ServerDatabase = mirolet::testing::ServerDatabase;
using TcpRelay = mirolet::testing::TcpRelay;

namespace {

const QString kSubject = "cxGrid1DBTableView1SUBJECT";
const QString kFinish = "cxGrid1DBTableView1ENDTIME";

QString ProgramTitle() {
  return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

// The shown row of the details grid whose subject reads `subject`, or -1.
int ShownRowOf(const TfrmDiaryDetails& form, const QString& subject) {
  const int rows = form.cxGrid1->RowCountShown();
  for (int row = 0; row < rows; ++row)
    if (test::CellText(*form.cxGrid1, row, kSubject) == subject) return row;
  return -1;
}

// Types a new subject and finish into a row, as a user does: the row goes into editing.
void TypeIntoRow(TfrmDiaryDetails& form, int row, const QString& subject, const QString& finish) {
  QLineEdit* editor = test::OpenTextEditor(*form.cxGrid1, row, kSubject);
  ASSERT_NE(editor, nullptr);
  test::TypeText(editor, subject);
  editor = test::OpenTextEditor(*form.cxGrid1, row, kFinish);
  ASSERT_NE(editor, nullptr);
  test::TypeText(editor, finish);
}

// The row still shows, in editing, what the user typed.
void ExpectTypedValuesKept(TfrmDiaryDetails& form, const std::string& subject,
                           const std::string& finish) {
  EXPECT_EQ(form.PatAppts.State(), data::DataSetState::Edit);
  EXPECT_EQ(form.PatAppts.FieldByName("SUBJECT").AsString(), subject);
  EXPECT_EQ(form.PatAppts.FieldByName("ENDTIME").AsString(), finish);
}

// The box a details window shows when it closes without a connection and a row's typed values
// were never saved: they are in the box and on the clipboard.
void ExpectUnsavedRowOffered(const QString& text, const QString& subject, const QString& finish) {
  EXPECT_TRUE(
      text.startsWith("The connection to the practice server was lost; this change was not saved:"))
      << text.toStdString();
  for (const QString& line : {"Subject: " + subject, "Finish: " + finish}) {
    EXPECT_TRUE(text.contains(line)) << text.toStdString();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(line))
        << QGuiApplication::clipboard()->text().toStdString();
  }
}

// Told when a post has run its statement and the row is back in browsing, before the window's
// after-post step commits it.
class AfterTheStatement : public data::DataLink {
 public:
  AfterTheStatement(data::Query& query, std::function<void()> action)
      : query_(query), action_(std::move(action)) {
    query_.AddLink(this);
  }
  ~AfterTheStatement() override {
    if (!gone_) query_.RemoveLink(this);
  }
  void StateChanged() override {
    if (!action_ || query_.State() != data::DataSetState::Browse) return;
    auto action = std::move(action_);
    action_ = nullptr;
    action();
  }
  void DataSetDestroyed() override { gone_ = true; }
  bool Fired() const { return !action_; }

 private:
  data::Query& query_;
  std::function<void()> action_;
  bool gone_ = false;
};

class DiaryWindowFaults : public test::MainWindowTest<diarystats::TfrmMain, &diarystats::frmMain> {
 protected:
  static void SetUpTestSuite() {
    server_ = new FaultServer();
    practice_ = test::MakeFaultPractice(*server_, "faults-diary").release();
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

  test::LoginInput Login() const { return test::LoginTo(*server_, *practice_); }

  void LogIn() {
    auto answered = AnswerNextLogin(Login());
    window_->LogIn1->trigger();
    ASSERT_TRUE(*answered);
  }

  test::MessageBoxSeen LogInToABox() {
    auto answered = AnswerNextLogin(Login());
    auto box = AnswerNextMessageBox("OK");
    window_->LogIn1->trigger();
    EXPECT_TRUE(*answered);
    EXPECT_TRUE(box->has_value());
    return box->value_or(test::MessageBoxSeen{});
  }

  int Rows() const { return window_->cxGrid1->RowCountShown(); }
  int Appointments(int account) {
    data::Query& q = window_->IBQuery1;
    if (!q.Active() || !q.Locate("ACCOUNT", account)) return -1;
    return q.FieldByName("NUMAPPT").AsInteger();
  }

  // Double-clicks the account's summary row; `body` works in the modal details window and
  // must close it.
  void InDetailsOf(int account, const std::function<void(TfrmDiaryDetails&)>& body) {
    QTableView* view = window_->cxGrid1->View();
    int row = -1;
    for (int r = 0; r < view->model()->rowCount(); ++r)
      if (view->model()->index(r, 0).data().toString() == QString::number(account)) row = r;
    ASSERT_GE(row, 0);
    auto done = test::OnNextModal<TfrmDiaryDetails>([&](TfrmDiaryDetails* form) {
      // The list is read once the window is active, which may come after it is shown.
      if (test::WaitUntil([form] { return form->PatAppts.Active(); }))
        body(*form);
      else
        ADD_FAILURE() << "the appointments were never read";
      if (form->isVisible()) {
        ADD_FAILURE() << "the details window was left open";
        form->PatAppts.Cancel();
        form->close();
      }
    });
    const QRect cell = view->visualRect(view->model()->index(row, 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_TRUE(test::WaitUntil([&] { return *done; }));
  }

  // Once the server is back, a new login shows the database as it was before the fault.
  void ExpectUnchangedAfterANewLogin() {
    server_->Start();
    LogIn();
    EXPECT_EQ(Rows(), 2);
    EXPECT_EQ(Appointments(301), 3);
    EXPECT_EQ(test::StoredText(*practice_, "SUBJECT", 1), "Check-up");
    EXPECT_EQ(test::StoredText(*practice_, "ENDTIME", 1), "09:30");
  }

  static FaultServer* server_;
  static ServerDatabase* practice_;
};
FaultServer* DiaryWindowFaults::server_ = nullptr;
ServerDatabase* DiaryWindowFaults::practice_ = nullptr;

class DiaryServerGoes : public DiaryWindowFaults, public ::testing::WithParamInterface<Loss> {};

}  // namespace

TEST_P(DiaryServerGoes, SummaryShownThenTheNextLoginSaysSoAndOnceItIsBackALoginWorks) {
  LogIn();
  ASSERT_EQ(Rows(), 2);
  test::LoseServer(*server_, GetParam());
  // Dropping the old connection finds it lost, which is let go: the login's own connect runs
  // and says why it cannot connect.
  const test::MessageBoxSeen error = LogInToABox();
  EXPECT_EQ(error.title, "Information");
  EXPECT_TRUE(error.text.contains("Unable to complete network request to host \"localhost\""))
      << error.text.toStdString();
  EXPECT_EQ(Rows(), 0);
  EXPECT_FALSE(window_->IBDatabase1.Connected());
  EXPECT_EQ(window_->StatusText(), "Disconnected");
  ExpectUnchangedAfterANewLogin();
}

TEST_P(DiaryServerGoes, APostInTheDetailsWindowFailsAndKeepsTheTypedValues) {
  LogIn();
  std::shared_ptr<std::optional<test::MessageBoxSeen>> reread;
  InDetailsOf(301, [&](TfrmDiaryDetails& form) {
    const int row = ShownRowOf(form, "Check-up");
    ASSERT_GE(row, 0);
    test::LoseServer(*server_, GetParam());
    TypeIntoRow(form, row, "Moved to Friday", "10:45");

    auto error = AnswerNextMessageBox("OK");
    ASSERT_TRUE(test::PressNavigator(*form.cxGrid1, NavigatorButton::Post));
    ASSERT_TRUE(test::ProcessUntil([&] { return error->has_value(); }));
    EXPECT_EQ((*error)->title, ProgramTitle());
    EXPECT_TRUE(test::IsConnectionLostText((*error)->text)) << (*error)->text.toStdString();
    ExpectTypedValuesKept(form, "Moved to Friday", "10:45");
    EXPECT_EQ(test::CellText(*form.cxGrid1, row, kSubject), "Moved to Friday");
    EXPECT_EQ(window_->StatusText(), "Disconnected");

    // Closing cannot save the row without a connection: it shows the typed values, puts them
    // on the clipboard, and the window goes; the summary is not read again, and says nothing
    // more (the loss has been told).
    auto closing = AnswerNextMessageBox("OK");
    form.close();
    ASSERT_TRUE(closing->has_value());
    ExpectUnsavedRowOffered((*closing)->text, "Moved to Friday", "10:45");
    EXPECT_FALSE(form.isVisible());
    reread = AnswerNextMessageBox("OK");
  });
  ASSERT_TRUE(reread);
  EXPECT_FALSE(test::WaitUntil([&] { return reread->has_value(); }, 1000))
      << (*reread)->text.toStdString();
  EXPECT_EQ(Rows(), 0);
  ExpectUnchangedAfterANewLogin();
}

INSTANTIATE_TEST_SUITE_P(Loss, DiaryServerGoes, ::testing::Values(Loss::Stop, Loss::Crash),
                         [](const auto& info) { return test::LossName(info.param); });

TEST_F(DiaryWindowFaults,
       ALoginWhoseConnectionIsLostRightAfterTheAttachLeavesTheWindowDisconnected) {
  const QString statusBefore = window_->StatusText();
  {
    // The window's own client library: the server crashes between the attach and the read of
    // the database's dialect.
    const auto library = data::ClientLibrary::Shared();
    mirolet::testing::BeforeNextDatabaseInfo crash(*library, [] { server_->Kill(); });
    const test::MessageBoxSeen error = LogInToABox();
    EXPECT_TRUE(crash.Fired());
    EXPECT_EQ(error.title, "Information");
    EXPECT_TRUE(test::IsConnectionLostText(error.text)) << error.text.toStdString();
  }
  ASSERT_FALSE(window_->IBDatabase1.Connected()) << "neither half-connected nor half-made";
  EXPECT_EQ(window_->StatusText(), statusBefore);
  EXPECT_EQ(Rows(), 0);
  // Once the server is back the next login connects as any login does.
  ExpectUnchangedAfterANewLogin();
  EXPECT_TRUE(window_->StatusText().startsWith("Connected to "))
      << window_->StatusText().toStdString();
}

TEST_F(DiaryWindowFaults, ServerGoingBetweenAPostAndItsCommitChangesNothing) {
  LogIn();
  InDetailsOf(301, [&](TfrmDiaryDetails& form) {
    const int row = ShownRowOf(form, "Check-up");
    ASSERT_GE(row, 0);
    TypeIntoRow(form, row, "Half", "12:00");
    // The modify statement has run; the server crashes before the window commits it.
    AfterTheStatement crash(form.PatAppts, [] { server_->Kill(); });
    auto error = AnswerNextMessageBox("OK");
    ASSERT_TRUE(test::PressNavigator(*form.cxGrid1, NavigatorButton::Post));
    ASSERT_TRUE(test::ProcessUntil([&] { return error->has_value(); }));
    EXPECT_TRUE(crash.Fired());
    // Whether the commit's request left before the connection broke is the client's guess to
    // make: either the change was plainly not saved, or the server may have it.
    const QString text = (*error)->text;
    EXPECT_TRUE(text.startsWith("The connection to the practice server was lost; the change was "
                                "not saved.") ||
                text.startsWith("The server did not confirm the save; check this appointment "
                                "after logging in again."))
        << text.toStdString();
    EXPECT_TRUE(text.contains("Subject: Half")) << text.toStdString();
    EXPECT_FALSE(form.PatTrans.InTransaction());
    auto reread = AnswerNextMessageBox("OK");
    form.close();
    EXPECT_FALSE(form.isVisible());
  });
  EXPECT_EQ(Rows(), 0);
  ExpectUnchangedAfterANewLogin();
}

TEST_F(DiaryWindowFaults, TwoCopiesEditingOneAppointmentOneWinsTheOtherIsToldAtOnce) {
  // Two copies of the tool: each details window on a connection of its own.
  auto connectionA = practice_->Connect();
  auto connectionB = practice_->Connect();
  TfrmDiaryDetails a(*connectionA, grid::GridTableViewStyleSheetDevExpress());
  TfrmDiaryDetails b(*connectionB, grid::GridTableViewStyleSheetDevExpress());
  for (TfrmDiaryDetails* form : {&a, &b}) {
    form->PatientAccount = 301;
    ASSERT_TRUE(test::ShowActive(*form));
  }
  const int rowA = ShownRowOf(a, "Check-up");
  const int rowB = ShownRowOf(b, "Check-up");
  ASSERT_GE(rowA, 0);
  ASSERT_GE(rowB, 0);
  TypeIntoRow(b, rowB, "From B", "10:00");
  TypeIntoRow(a, rowA, "From A", "09:45");

  // B posts while A's change is written but not yet committed. Were B to wait for the lock,
  // it would wait for ever: A commits only after B's post has returned.
  std::shared_ptr<std::optional<test::MessageBoxSeen>> conflict;
  AfterTheStatement meanwhile(a.PatAppts, [&] {
    conflict = AnswerNextMessageBox("OK");
    test::PressNavigator(*b.cxGrid1, NavigatorButton::Post);
    test::ProcessUntil([&] { return conflict->has_value(); });
  });
  ASSERT_TRUE(test::PressNavigator(*a.cxGrid1, NavigatorButton::Post));
  test::Settle();
  ASSERT_TRUE(meanwhile.Fired());
  ASSERT_TRUE(conflict && conflict->has_value());
  EXPECT_EQ((*conflict)->title, ProgramTitle());
  EXPECT_TRUE((*conflict)->text.contains("update conflicts with concurrent update"))
      << (*conflict)->text.toStdString();
  ExpectTypedValuesKept(b, "From B", "10:00");
  EXPECT_EQ(a.PatAppts.State(), data::DataSetState::Browse);
  EXPECT_EQ(test::StoredText(*practice_, "SUBJECT", 1), "From A");
  EXPECT_EQ(test::StoredText(*practice_, "ENDTIME", 1), "09:45");

  // Once A has committed, B's user can post what they typed.
  ASSERT_TRUE(test::PressNavigator(*b.cxGrid1, NavigatorButton::Post));
  test::Settle();
  EXPECT_EQ(b.PatAppts.State(), data::DataSetState::Browse);
  EXPECT_EQ(test::StoredText(*practice_, "SUBJECT", 1), "From B");
  EXPECT_EQ(test::StoredText(*practice_, "ENDTIME", 1), "10:00");

  for (TfrmDiaryDetails* form : {&a, &b}) form->close();
  practice_->Execute(
      "update DIARYTWO set SUBJECT = 'Check-up', ENDTIME = '09:30' where ACTIVITYID = 1");
}

// ---- behind a relay: a link that hangs, or is reset ------------------------------------------

namespace {

class DiaryBehindRelay : public DiaryWindowFaults {
 protected:
  void SetUp() override {
    DiaryWindowFaults::SetUp();
    relay_ = std::make_unique<TcpRelay>("127.0.0.1", server_->Port());
  }
  void TearDown() override {
    relay_->Resume();
    DiaryWindowFaults::TearDown();
    relay_.reset();
  }
  void LogInThroughRelay() {
    test::LoginInput input = Login();
    input.server = QStringLiteral("localhost/%1").arg(relay_->Port());
    auto answered = AnswerNextLogin(input);
    window_->LogIn1->trigger();
    ASSERT_TRUE(*answered);
  }
  std::unique_ptr<TcpRelay> relay_;
};

class DiaryCommitCutOff : public DiaryBehindRelay, public ::testing::WithParamInterface<bool> {};

}  // namespace

TEST_F(DiaryBehindRelay, AfterAResetWhileIdleOneLogInConnects) {
  LogInThroughRelay();
  ASSERT_EQ(Rows(), 2);
  relay_->ResetAll();
  test::BoxCatcher boxes("OK");
  LogInThroughRelay();
  EXPECT_TRUE(boxes.Seen().empty()) << boxes.Texts();
  EXPECT_EQ(Rows(), 2);
  EXPECT_TRUE(window_->StatusText().startsWith("Connected to "))
      << window_->StatusText().toStdString();
}

TEST_F(DiaryBehindRelay, APostToAHungServerIsEndedAndClosingGivesTheValuesBack) {
  const test::ServerTimeoutSetting twoSeconds("2");
  LogInThroughRelay();
  ASSERT_EQ(Rows(), 2);
  InDetailsOf(301, [&](TfrmDiaryDetails& form) {
    const int row = ShownRowOf(form, "Check-up");
    ASSERT_GE(row, 0);
    TypeIntoRow(form, row, "Hung", "11:15");
    relay_->Hang();
    auto error = AnswerNextMessageBox("OK");
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(test::PressNavigator(*form.cxGrid1, NavigatorButton::Post));
    ASSERT_TRUE(test::ProcessUntil([&] { return error->has_value(); }));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_EQ((*error)->text,
              "The practice server did not answer for 2 seconds; the connection was closed.");
    ExpectTypedValuesKept(form, "Hung", "11:15");
    EXPECT_EQ(window_->StatusText(), "Disconnected");

    auto closing = AnswerNextMessageBox("OK");
    form.close();
    ASSERT_TRUE(closing->has_value());
    ExpectUnsavedRowOffered((*closing)->text, "Hung", "11:15");
    EXPECT_FALSE(form.isVisible());
    // The summary cannot be read again without a connection.
    AnswerNextMessageBox("OK");
  });
  relay_->Resume();
  EXPECT_EQ(test::StoredText(*practice_, "SUBJECT", 1), "Check-up") << "nothing half done";
}

TEST_P(DiaryCommitCutOff, TheMessageSaysWhetherTheServerMayHaveTheChange) {
  const bool requestReachedServer = GetParam();
  LogInThroughRelay();
  ASSERT_EQ(Rows(), 2);
  std::thread reset;
  InDetailsOf(301, [&](TfrmDiaryDetails& form) {
    const int row = ShownRowOf(form, "Check-up");
    ASSERT_GE(row, 0);
    TypeIntoRow(form, row, "Cut", "12:15");
    // The modify statement has run; the link breaks before the commit leaves, or after the
    // server has it but before its answer arrives.
    AfterTheStatement cut(form.PatAppts, [&] {
      if (!requestReachedServer) {
        relay_->ResetAll();
        return;
      }
      relay_->HoldServerReplies();
      reset = std::thread([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        relay_->ResetAll();
      });
    });
    auto error = AnswerNextMessageBox("OK");
    ASSERT_TRUE(test::PressNavigator(*form.cxGrid1, NavigatorButton::Post));
    ASSERT_TRUE(test::ProcessUntil([&] { return error->has_value(); }));
    EXPECT_TRUE(cut.Fired());
    const QString text = (*error)->text;
    const QString expected =
        requestReachedServer
            ? "The server did not confirm the save; check this appointment after logging in "
              "again."
            : "The connection to the practice server was lost; the change was not saved.";
    EXPECT_TRUE(text.startsWith(expected)) << text.toStdString();
    EXPECT_TRUE(text.contains("Subject: Cut")) << text.toStdString();
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains("Subject: Cut"));
    AnswerNextMessageBox("OK");  // the summary read again, without a connection
    form.close();
    EXPECT_FALSE(form.isVisible());
  });
  if (reset.joinable()) reset.join();
  EXPECT_EQ(test::StoredText(*practice_, "SUBJECT", 1), requestReachedServer ? "Cut" : "Check-up");
}

INSTANTIATE_TEST_SUITE_P(Reset, DiaryCommitCutOff, ::testing::Bool(), [](const auto& info) {
  return info.param ? std::string("AfterTheCommitReachedTheServer")
                    : std::string("BeforeTheCommitLeft");
});
