// Whatever the user types into the login dialog (server, practice, user, password: empty, very
// long, non-ASCII, control characters, quotes, SQL), the login ends in the server's or the
// program's clear message or in a working connection; no text of theirs becomes a statement.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QTest>

#include <unistd.h>

#include <string>
#include <vector>

#include "data/database.h"
#include "data/query.h"
#include "data/transaction.h"
#include "diarystats/activity_summary.h"
#include "diarystats/main.h"
#include "mkpractice/schema.h"
#include "support/box_catcher.h"
#include "support/fault_server.h"
#include "support/login_driver.h"
#include "support/test_database.h"
#include "support/ui_test_support.h"

using namespace mirolet;
using diarystats::TfrmMain;

namespace {

enum class Field { Server, Practice, User, Password };

// What the login ends in: connected with the summary shown (no texts), or a box whose text holds
// one of `texts` (the client library's wording may follow the system's locale).
struct LoginCase {
  const char* name;
  Field field;
  QString value;
  std::vector<const char*> texts;
};

void PrintTo(const LoginCase& c, std::ostream* os) {
  *os << c.name;
}

QString Repeated(char c, int n) {
  return QString(n, QLatin1Char(c));
}

const char* const kNotDefined = "Your user name and password are not defined";
const char* const kNoSuchFile = "I/O error during \"open\" operation for file";
const char* const kNoHost = "Unable to complete network request to host";
const char* const kNotTransliterated = "Cannot transliterate character between character sets";

// A practice on the tests' own server (odd logins must not bring the shared one down), named
// with `prefix`.
std::unique_ptr<mirolet::testing::ServerDatabase> MakePractice(
    mirolet::testing::FaultServer& server, const std::string& prefix) {
  auto practice = std::make_unique<mirolet::testing::ServerDatabase>(server, prefix);
  practice::CreatePracticeSchema(*practice->Connect());
  practice->Execute("insert into PATPER (ACCNUMBER, FIRST, SURNAME) values (301, 'Ann', 'Smith')");
  practice->Execute(
      "insert into DIARYTWO (ACTIVITYID, ACCOUNT, STARTDATE, SUBJECT) values "
      "(1, 301, current_date - 1, 'Check-up')");
  return practice;
}

class LoginInput : public ::testing::TestWithParam<LoginCase> {
 protected:
  static void SetUpTestSuite() {
    server_ = new mirolet::testing::FaultServer();
    practice_ = MakePractice(*server_, "login-input").release();
  }
  static void TearDownTestSuite() {
    delete practice_;
    delete server_;
  }

  void SetUp() override {
    // Every case starts with the server up, whatever the one before did to it.
    server_->Start();
    window_ = std::make_unique<TfrmMain>();
    diarystats::frmMain = window_.get();
    window_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    window_->IBQuery1.OnExecute = [this](const std::string& sql, const std::vector<data::Value>&) {
      statements_.push_back(sql);
    };
  }
  void TearDown() override {
    window_->IBDatabase1.SetConnected(false);
    window_.reset();
  }

  QString Server() const { return QStringLiteral("localhost/%1").arg(server_->Port()); }

  // Logs in with one field replaced; returns the box the login ended in, if any.
  std::optional<test::MessageBoxSeen> LogInWith(Field field, const QString& value,
                                                const QString& practice) {
    test::LoginInput input;
    input.server = Server();
    input.practice = practice;
    switch (field) {
      case Field::Server:
        input.server = value;
        break;
      case Field::Practice:
        input.practice = value;
        break;
      case Field::User:
        input.user = value;
        break;
      case Field::Password:
        input.password = value;
        break;
    }
    auto answered = test::AnswerNextLogin(input);
    // Whatever box the login ends in is answered and kept; none is left waiting.
    test::BoxCatcher boxes;
    window_->LogIn1->trigger();
    EXPECT_TRUE(*answered);
    EXPECT_LE(boxes.Seen().size(), 1u) << boxes.Texts();
    if (boxes.Seen().empty()) return std::nullopt;
    return boxes.Seen().front();
  }

  static mirolet::testing::FaultServer* server_;
  static mirolet::testing::ServerDatabase* practice_;
  std::unique_ptr<TfrmMain> window_;
  std::vector<std::string> statements_;
};
mirolet::testing::FaultServer* LoginInput::server_ = nullptr;
mirolet::testing::ServerDatabase* LoginInput::practice_ = nullptr;

}  // namespace

TEST_P(LoginInput, EndsInAClearMessageOrAWorkingLogin) {
  const LoginCase& c = GetParam();
  const QString path = QString::fromStdString(practice_->Path());
  const auto box = LogInWith(c.field, c.value, path);
  if (c.texts.empty()) {
    EXPECT_FALSE(box.has_value()) << box->text.toStdString();
    EXPECT_TRUE(window_->IBDatabase1.Connected());
    EXPECT_EQ(window_->cxGrid1->RowCountShown(), 1);
    EXPECT_TRUE(window_->StatusText().startsWith("Connected to "));
  } else {
    ASSERT_TRUE(box.has_value());
    EXPECT_EQ(box->title, "Information");
    bool known = false;
    for (const char* text : c.texts) known = known || box->text.contains(QString::fromUtf8(text));
    EXPECT_TRUE(known) << box->text.toStdString();
    EXPECT_FALSE(window_->IBDatabase1.Connected());
    EXPECT_EQ(window_->cxGrid1->RowCountShown(), 0);
  }
  // Whatever was typed, the only statement is the summary's own, with no values.
  for (const std::string& sql : statements_) EXPECT_EQ(sql, diarystats::kActivitySummarySql);
  EXPECT_EQ(test::ActiveModal(), nullptr);
  // The server is still there for everyone.
  EXPECT_NO_THROW(practice_->Connect());
}

INSTANTIATE_TEST_SUITE_P(
    Typed, LoginInput,
    ::testing::Values(
        // Server: "local" is this machine; anything else is a host name looked up as typed.
        LoginCase{"ServerEmpty", Field::Server, "", {kNoSuchFile}},
        LoginCase{"ServerVeryLong", Field::Server, Repeated('s', 300), {kNoHost}},
        LoginCase{"ServerNonAscii", Field::Server, "s\u00E9rveur-\u00FC", {kNoHost}},
        LoginCase{"ServerControl", Field::Server, "local\t", {kNoHost}},
        LoginCase{"ServerSql", Field::Server, "x'; drop table PATPER; --", {kNoHost}},
        // Practice: the path is sent as typed.
        LoginCase{"PracticeEmpty", Field::Practice, "", {kNoSuchFile}},
        LoginCase{"PracticeVeryLong",
                  Field::Practice,
                  "/var/lib/mirolet/test/" + Repeated('p', 5000),
                  {kNoSuchFile}},
        LoginCase{"PracticeTooLong",
                  Field::Practice,
                  "/" + Repeated('p', 40000),
                  {"Database name is too long"}},
        LoginCase{"PracticeNonAscii",
                  Field::Practice,
                  "/var/lib/mirolet/test/pr\u00E4ctice-\u20AC.fdb",
                  {kNoSuchFile, kNotTransliterated}},
        LoginCase{"PracticeControl",
                  Field::Practice,
                  "/var/lib/mirolet/test/a\tb\x01.fdb",
                  {kNoSuchFile}},
        LoginCase{"PracticeSql", Field::Practice, "'; drop database; --", {kNoSuchFile}},
        // User and password go into the connection's parameter block as typed.
        LoginCase{"UserEmpty", Field::User, "", {kNotDefined}},
        LoginCase{"UserVeryLong", Field::User, Repeated('u', 300), {"User name is too long"}},
        LoginCase{
            "UserOverTheServersLimit", Field::User, Repeated('u', 32), {"User name is too long"}},
        LoginCase{"UserAtTheServersLimit", Field::User, Repeated('u', 31), {kNotDefined}},
        LoginCase{"UserNonAscii", Field::User, "D\u00C9MO", {kNotDefined, kNotTransliterated}},
        LoginCase{"UserControl", Field::User, "DEMO\x1b", {kNotDefined}},
        LoginCase{"UserSql", Field::User, "DEMO' or '1'='1", {kNotDefined}},
        LoginCase{"UserLowerCase", Field::User, "demo", {}},
        LoginCase{"PasswordEmpty", Field::Password, "", {kNotDefined}},
        LoginCase{"PasswordVeryLong",
                  Field::Password,
                  Repeated('w', 300),
                  {"Parameter value is too long"}},
        LoginCase{"PasswordLong", Field::Password, Repeated('w', 255), {kNotDefined}},
        LoginCase{
            "PasswordNonAscii", Field::Password, "d\u00E9mo", {kNotDefined, kNotTransliterated}},
        LoginCase{"PasswordControl", Field::Password, "demo\t", {kNotDefined}},
        LoginCase{"PasswordSql", Field::Password, "' or '1'='1", {kNotDefined}},
        LoginCase{"PasswordCaseMatters", Field::Password, "DEMO", {kNotDefined}}),
    [](const auto& info) { return std::string(info.param.name); });

// Paths that need quoting or are not ASCII are found as typed.
TEST_F(LoginInput, PracticePathsWithQuotesAndNonAsciiLettersWork) {
  auto quoted = MakePractice(*server_, "o'brien; drop table PATPER; --");
  // The same practice under a second name with letters beyond ASCII (a hard link).
  const std::string accented = mirolet::testing::TestDatabaseDir() +
                               "/caf\u00E9 \u00A3 pr\u00E4xis-" + std::to_string(::getpid()) +
                               ".fdb";
  ASSERT_EQ(::link(quoted->Path().c_str(), accented.c_str()), 0);
  for (const std::string& path : {quoted->Path(), accented}) {
    SCOPED_TRACE(path);
    const QString typed = QString::fromStdString(path);
    const auto box = LogInWith(Field::Practice, typed, typed);
    EXPECT_FALSE(box.has_value()) << box->text.toStdString();
    EXPECT_TRUE(window_->IBDatabase1.Connected());
    EXPECT_EQ(window_->cxGrid1->RowCountShown(), 1);
    EXPECT_EQ(window_->StatusText(), "Connected to " + Server() + ":" + typed);
    window_->IBDatabase1.SetConnected(false);
  }
  ::unlink(accented.c_str());
}

// The password typed is never written anywhere under the user's configuration folder, in any
// encoding, whatever the login ends in.
TEST_F(LoginInput, ThePasswordNeverReachesTheConfigurationFolder) {
  const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
  ASSERT_FALSE(config.isEmpty());
  const QString password = QString::fromUtf8("Zq7 unguessable P\u00E4ss");
  const QString path = QString::fromStdString(practice_->Path());
  const auto box = LogInWith(Field::Password, password, path);
  ASSERT_TRUE(box.has_value());
  EXPECT_TRUE(box->text.contains(kNotDefined));
  EXPECT_FALSE(LogInWith(Field::Password, "demo", path).has_value()) << "a login that works";

  const std::vector<QByteArray> forms = {
      password.toUtf8(), password.toLatin1(),
      QByteArray(reinterpret_cast<const char*>(password.utf16()), password.size() * 2),
      password.left(8).toUtf8()};
  int files = 0;
  bool keySeen = false;
  QDirIterator it(config, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString name = it.next();
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    const QByteArray bytes = file.readAll();
    ++files;
    keySeen = keySeen || bytes.contains(path.toUtf8());
    for (const QByteArray& form : forms) EXPECT_FALSE(bytes.contains(form)) << name.toStdString();
  }
  EXPECT_GE(files, 1);
  EXPECT_TRUE(keySeen) << "the login was remembered, so the files were written";
}
