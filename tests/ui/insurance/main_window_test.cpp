// The payments checker's main window, driven as a user would, against the real server.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "common/startup.h"
#include "insurance/main.h"
#include "insurance/program.h"
#include "mkpractice/schema.h"
#include "support/beside_tests.h"
#include "support/login_driver.h"
#include "support/main_window_fixture.h"
#include "support/qt_printers.h"
#include "support/test_database.h"
#include "support/ui_test_support.h"

using namespace mirolet;
using insurance::TfrmMain;
using test::AnswerNextLogin;
using test::AnswerNextMessageBox;

namespace {

// Drives the main window through logins that succeed, are cancelled or are refused, and checks the
// grid, footer, status text and connection after each. One practice database is built for the
// whole suite and shared through a static pointer; the tests only log in to it and run no SQL of
// their own on it. A test first queues answers for the dialogs to come, then triggers the login
// action, then looks at the window. The tests at the end use no fixture: they run the program as a
// process or in place, or create the form alone.
class PaymentsWindow : public test::MainWindowTest<insurance::TfrmMain, &insurance::frmMain> {
 protected:
  static void SetUpTestSuite() {
    practice_ = new mirolet::testing::TestDatabase("insurance-ui");
    practice::CreatePracticeSchema(practice_->Admin());
    // Company 1 is charged 40 and has paid 40; company 2 is charged 25 and has paid 12.50. The
    // summary therefore has two rows, payments of 52.50 and 12.50 still owed, and the expected
    // figures below rest on these rows.
    for (const char* sql : {
             "insert into HEALTHCO (COMNUMBER, NAME) values (1, 'Alpha Health')",
             "insert into HEALTHCO (COMNUMBER, NAME) values (2, 'Beta Care')",
             "insert into PATPER (ACCNUMBER, COMNUMBER) values (10, 1)",
             "insert into PATPER (ACCNUMBER, COMNUMBER) values (11, 2)",
             "insert into PATTREAT (TREATID, ACCNUMBER, CHARGE, INVNUMBER) values (1, 10, 40, 100)",
             "insert into PAYMENT (PAYMENTID, ACCNUMBER, PAYAMOUNT, INVNUMBER) values (1, 10, "
             "40.00, 100)",
             "insert into PATTREAT (TREATID, ACCNUMBER, CHARGE, INVNUMBER) values (2, 11, 25, 200)",
             "insert into PAYMENT (PAYMENTID, ACCNUMBER, PAYAMOUNT, INVNUMBER) values (2, 11, "
             "12.50, 200)",
         })
      practice_->Execute(sql);
  }
  static void TearDownTestSuite() { delete practice_; }

  // Sets only the practice, so the other fields keep the defaults of LoginInput and a test changes
  // just the one its case is about.
  test::LoginInput Login() const {
    test::LoginInput input;
    input.practice = QString::fromStdString(practice_->Path());
    return input;
  }

  // File, "Log In...", the dialog answered, then "Retrieve data?" answered (when asked).
  std::shared_ptr<std::optional<test::MessageBoxSeen>> LogIn(const test::LoginInput& input,
                                                             const QString& retrieve) {
    // Both answers have to be queued before the trigger, because the dialogs open and close while
    // trigger() runs.
    auto answered = AnswerNextLogin(input);
    auto box = AnswerNextMessageBox(retrieve);
    window_->LogIn1->trigger();
    EXPECT_TRUE(*answered);
    // Holds a value only if a message box appeared, so callers check has_value() before reading
    // its title or text.
    return box;
  }

  int Rows() const { return window_->cxGrid1->RowCountShown(); }
  QString Cell(int row, int column) const {
    auto* model = window_->cxGrid1->View()->model();
    return model->index(row, column).data().toString();
  }

  static mirolet::testing::TestDatabase* practice_;
};
mirolet::testing::TestDatabase* PaymentsWindow::practice_ = nullptr;

}  // namespace

TEST_F(PaymentsWindow, StartsEmptyAndDisconnected) {
  EXPECT_EQ(window_->windowTitle(), "Mirolet Health Company Payments Checker");
  EXPECT_EQ(window_->Panel1->text(), "Please click File then click Log In.");
  EXPECT_EQ(window_->StatusText(), "");
  EXPECT_EQ(window_->Panel4->text(), "");
  EXPECT_EQ(Rows(), 0);
  EXPECT_FALSE(window_->IBDatabase1.Connected());
  // With no rows a count still reads 0, while a sum shows no text at all.
  EXPECT_EQ(window_->cxGrid1->FooterText("NUMTREAT"), "Count = 0");
  EXPECT_EQ(window_->cxGrid1->FooterText("TOTALTREAT"), "");
  EXPECT_EQ(window_->Panel3->size(), QSize(310, 12));
}

TEST_F(PaymentsWindow, LoginAnsweredYesShowsTheSummaryAndFooter) {
  // What the user sees while the rows are read, looked at from the query's step for each row.
  struct Moment {
    QString message;
    bool busyCursor;
    bool messageOnScreen;
  };
  // Filled while LogIn runs, since the query calls the handler below as it reads the rows.
  std::vector<Moment> during;
  // The window's own handler is kept and called at the end of the replacement, so the calculated
  // fields still get their values.
  auto calcFields = window_->IBQuery1.OnCalcFields;
  window_->IBQuery1.OnCalcFields = [this, &during, calcFields](data::Query& query) {
    const QCursor* cursor = QApplication::overrideCursor();
    QLabel* strip = window_->Panel4;
    // grabWindow takes its offset relative to the window, so the strip's corner is mapped to
    // window coordinates.
    const QPoint at = strip->mapTo(window_.get(), QPoint(0, 0));
    // Reads the pixels really on the screen, whereas strip->grab() below renders the widget anew.
    // They match only if the message was painted before the rows were read; text that was set but
    // not yet painted would differ. Both images are brought to one pixel format so that only their
    // content is compared.
    const QImage screen =
        QGuiApplication::primaryScreen()
            ->grabWindow(window_->winId(), at.x(), at.y(), strip->width(), strip->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    const QImage drawn = strip->grab().toImage().convertToFormat(QImage::Format_RGB32);
    during.push_back({strip->text(), cursor != nullptr && cursor->shape() == Qt::WaitCursor,
                      strip->isVisible() && screen == drawn});
    calcFields(query);
  };
  auto box = LogIn(Login(), "Yes");
  // Has to stop the test on a mismatch: with nothing recorded, the loop below would pass without
  // checking anything.
  ASSERT_EQ(during.size(), 2u) << "one look for each row";
  for (const Moment& m : during) {
    EXPECT_EQ(m.message.toStdString(), "Please wait...");
    EXPECT_TRUE(m.busyCursor);
    EXPECT_TRUE(m.messageOnScreen) << "the message has reached the screen";
  }
  ASSERT_TRUE(box->has_value());
  EXPECT_EQ((*box)->title, "Confirm");
  EXPECT_EQ((*box)->text, "Retrieve data?");
  EXPECT_EQ(window_->StatusText(),
            "Connected to localhost:" + QString::fromStdString(practice_->Path()));
  ASSERT_EQ(Rows(), 2);
  EXPECT_EQ(window_->Panel4->text(), "") << "Please wait... is cleared after the open";
  EXPECT_EQ(window_->cxGrid1->FooterText("NUMTREAT"), "Count = 2");
  EXPECT_EQ(window_->cxGrid1->FooterText("PAYCOUNT"), "Count = 2");
  // 40.00 + 12.50 = 52.50; taking the last five characters leaves out the caption and currency
  // sign.
  EXPECT_EQ(window_->cxGrid1->FooterText("TOTALPAY").right(5), "52.50");
  // Charges of 65 less payments of 52.50 leave 12.50 unpaid, which gives the minus sign before the
  // caption.
  EXPECT_TRUE(window_->cxGrid1->FooterText("Balance").startsWith("-Balance = £"));
  EXPECT_TRUE(window_->IBTransaction1.InTransaction()) << "the summary's transaction is active";
  EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the busy cursor is gone";
}

TEST_F(PaymentsWindow, LoginAnsweredNoLeavesTheGridEmptyAndConnected) {
  // The grid is filled first, so that zero rows later prove it was cleared and not merely never
  // filled.
  LogIn(Login(), "Yes");
  ASSERT_EQ(Rows(), 2);
  // A second login while the summary is shown: the summary goes, its transaction commits.
  LogIn(Login(), "No");
  EXPECT_EQ(Rows(), 0);
  EXPECT_TRUE(window_->IBDatabase1.Connected());
  EXPECT_FALSE(window_->IBTransaction1.InTransaction());
  EXPECT_TRUE(window_->StatusText().startsWith("Connected to localhost:"));
}

// A user's first start: no settings yet. The dialog opens with TCP/IP chosen, so a server named
// other than "local" is reached at once with the practice typed. (The program itself makes a
// hidden dialog first, which creates the settings; a window made on its own does not.)
TEST_F(PaymentsWindow, FirstLoginToANamedServerConnects) {
  for (const QString server : {"127.0.0.1", "localhost"}) {
    SCOPED_TRACE(server.toStdString());
    // Made anew in each pass, so the second server name also meets a first start and not the
    // settings left by the first.
    const test::FreshSettingsFolder settings;
    auto login = Login();
    login.server = server;
    auto answered = test::TypeNextLogin(login);
    auto retrieve = AnswerNextMessageBox("No");  // any other box fails the test and is closed
    window_->LogIn1->trigger();
    ASSERT_TRUE(*answered);
    ASSERT_TRUE(retrieve->has_value());
    EXPECT_EQ((*retrieve)->text, "Retrieve data?");
    EXPECT_TRUE(window_->IBDatabase1.Connected());
    EXPECT_EQ(window_->StatusText(),
              "Connected to " + server + ":" + QString::fromStdString(practice_->Path()));
  }
}

TEST_F(PaymentsWindow, CancelKeepsTheSummaryAndAsksNothing) {
  LogIn(Login(), "Yes");
  auto login = Login();
  // The dialog is dismissed without confirming. No message box answer is queued, and the last
  // check makes sure that no dialog is left open.
  login.confirm = false;
  auto answered = AnswerNextLogin(login);
  window_->LogIn1->trigger();
  EXPECT_TRUE(*answered);
  EXPECT_EQ(Rows(), 2);
  EXPECT_TRUE(window_->IBDatabase1.Connected());
  EXPECT_EQ(test::ActiveModal(), nullptr);
}

TEST_F(PaymentsWindow, RefusedLoginsShowTheClientsTextAndDropTheOldConnection) {
  // Gives the first refusal a live connection and a filled grid to drop; the second case starts
  // already disconnected.
  LogIn(Login(), "Yes");
  struct Case {
    QString password;
    const char* expected;
  } cases[] = {
      {"wrong", "Your user name and password are not defined"},
      {"", "Your user name and password are not defined"},  // no password item at all
  };
  for (const Case& c : cases) {
    auto login = Login();
    login.password = c.password;
    // The box expected here is the refusal, so it is answered with OK; the retrieve question is
    // not reached.
    auto box = LogIn(login, "OK");
    ASSERT_TRUE(box->has_value());
    EXPECT_EQ((*box)->title, "Information");
    EXPECT_TRUE((*box)->text.contains(c.expected)) << (*box)->text.toStdString();
    EXPECT_EQ(Rows(), 0);
    EXPECT_FALSE(window_->IBDatabase1.Connected());
    EXPECT_EQ(window_->StatusText(), "Disconnected");
    // Can fail only in the empty password case. That case follows the wrong password, so it would
    // catch a password item left over from the earlier attempt.
    EXPECT_FALSE(window_->IBDatabase1.Params().Contains("password") && c.password.isEmpty());
  }
}

TEST_F(PaymentsWindow, AFailedOpenGoesToTheErrorDisplayAndClearsTheMessageStrip) {
  // A database without the practice's tables: the connect works, the summary cannot run.
  mirolet::testing::TestDatabase bare("insurance-bare");
  auto login = Login();
  login.practice = QString::fromStdString(bare.Path());
  auto answered = AnswerNextLogin(login);
  // Two boxes follow one another: the retrieve question is answered Yes, which starts the query,
  // and its error is then closed with OK.
  auto retrieve = AnswerNextMessageBox("Yes");
  auto error = AnswerNextMessageBox("OK");
  window_->LogIn1->trigger();
  ASSERT_TRUE(*answered);
  ASSERT_TRUE(error->has_value());
  EXPECT_EQ((*error)->title, "insurance_ui_tests") << "the program's title";
  EXPECT_EQ((*error)->icon, QMessageBox::Critical);
  // The missing table's name is enough; the rest of the server's wording is left open.
  EXPECT_TRUE((*error)->text.contains("PATPER")) << (*error)->text.toStdString();
  EXPECT_EQ(window_->Panel4->text(), "");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  EXPECT_TRUE(window_->IBDatabase1.Connected());
  EXPECT_EQ(Rows(), 0);
  // The bare database goes out of scope when the test body ends, before the fixture lets go of the
  // window, so the window has to disconnect first.
  window_->IBDatabase1.Close();
}

TEST_F(PaymentsWindow, APracticeOfSqlDialect1IsRefusedAtTheConnect) {
  // Built from the practice's own schema statements, so the dialect is what gets it refused, not
  // missing tables.
  const mirolet::testing::Dialect1Database old("insurance-dialect1",
                                               practice::PracticeSchemaStatements());
  auto login = Login();
  login.practice = QString::fromStdString(old.Path());
  auto box = LogIn(login, "OK");
  ASSERT_TRUE(box->has_value());
  EXPECT_EQ((*box)->title, "Information");
  EXPECT_EQ((*box)->text,
            "This practice database uses SQL dialect 1; these tools read only SQL dialect 3 "
            "databases.");
  EXPECT_FALSE(window_->IBDatabase1.Connected());
  EXPECT_FALSE(window_->StatusText().startsWith("Connected to"))
      << window_->StatusText().toStdString();
  EXPECT_EQ(test::ActiveModal(), nullptr) << "no summary is offered";
  EXPECT_EQ(Rows(), 0);
}

TEST(PaymentsProgram, StartUpCreatesTheSettingsKeyAtOnce) {
  const QString config = QDir::tempPath() + "/mirolet-insurance-startup";
  // The path is the same in every run, so a key left by an interrupted run would satisfy the check
  // before the program had done anything.
  QDir(config).removeRecursively();
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_CONFIG_HOME", config);
  program.setProcessEnvironment(env);
  program.start(QString::fromStdString(mirolet::test::BesideTheTests(MIROLET_INSURANCE_EXE)), {});
  ASSERT_TRUE(program.waitForStarted());
  const QString key = config + "/mirolet/HKEY_CURRENT_USER/SOFTWARE/MIROLET/CURRENT.ini";
  // The program runs in its own process, so the file is polled for instead of being checked once.
  EXPECT_TRUE(test::WaitUntil([&] { return QFile::exists(key); }))
      << "the key exists as soon as the main window is up";
  program.kill();
  // The process has to be gone before its folder is removed, or it could still write there.
  program.waitForFinished();

  QDir(config).removeRecursively();
}

TEST(PaymentsProgram, TheSettingsKeyExistsBeforeTheWindowIsFirstShown) {
  QTemporaryDir config;
  const QByteArray home = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
  const QString key = config.path() + "/mirolet/HKEY_CURRENT_USER/SOFTWARE/MIROLET/CURRENT.ini";

  // Notes whether the key is there when the main window is first shown, then closes it, as
  // the user would, which ends the message loop.
  class FirstShow : public QObject {
   public:
    explicit FirstShow(QString key) : key_(std::move(key)) {}
    std::optional<bool> keyExisted;

   protected:
    // Installed on the application, the filter sees the events of all its objects. The cast picks
    // out the main window, and the empty optional limits the check to its first showing. Returning
    // false lets the event go on as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
      auto* window = qobject_cast<TfrmMain*>(watched);
      if (window && event->type() == QEvent::Show && !keyExisted) {
        keyExisted = QFile::exists(key_);
        // The close waits for the message loop, so the show event is finished first; with the
        // window as context, the call is dropped if the window is destroyed before then.
        QTimer::singleShot(0, window, [window] { window->close(); });
      }
      return false;
    }

   private:
    QString key_;
  } watch(key);
  qApp->installEventFilter(&watch);
  // A start-up that never shows its window must not hang the test.
  QTimer stop;
  stop.setSingleShot(true);
  // Exit code 2 tells a timeout from the normal end, which returns 0.
  QObject::connect(&stop, &QTimer::timeout, qApp, [] { QCoreApplication::exit(2); });
  stop.start(test::kModalTimeoutMs);
  const int exitCode = insurance::RunProgram();
  qApp->removeEventFilter(&watch);
  qputenv("XDG_CONFIG_HOME", home);

  EXPECT_EQ(exitCode, 0);
  ASSERT_TRUE(watch.keyExisted.has_value()) << "the main window was never shown";
  EXPECT_TRUE(*watch.keyExisted) << "the hidden login dialog comes before the window is shown";
  EXPECT_EQ(insurance::frmMain, nullptr) << "the window went with the program";
}

TEST(PaymentsProgram, AMissingClientLibraryIsAnApplicationError) {
  // The library is loaded afresh once no window holds it; this name stands for a machine
  // without it.
  qputenv("MIROLET_CLIENT_LIBRARY", "libfbclient-missing.so.2");
  auto box = AnswerNextMessageBox("OK");
  auto form = common::CreateMainForm<TfrmMain>();
  // Restored before the first assertion that can leave the test, so later tests load the usual
  // library.
  qunsetenv("MIROLET_CLIENT_LIBRARY");
  // The failure is reported in a message box and the caller gets a null form.
  EXPECT_EQ(form, nullptr);
  ASSERT_TRUE(box->has_value());
  EXPECT_EQ((*box)->title, "Application Error");
  EXPECT_EQ((*box)->icon, QMessageBox::Critical);
  EXPECT_TRUE(
      (*box)->text.startsWith("InterBase library libfbclient-missing.so.2 not found in "
                              "the path. Please install InterBase to use this "
                              "functionality"))
      << (*box)->text.toStdString();
}
