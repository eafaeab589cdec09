// mkpractice as a user runs it, and the database it makes as the client tools see it.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "data/database.h"
#include "data/error.h"
#include "data/query.h"
#include "data/transaction.h"
#include "support/beside_tests.h"
#include "support/test_database.h"

namespace mirolet::practice {
namespace {

// Runs mkpractice and isql through a shell and judges them by what a user would see, the exit code
// and the printed text, which Outcome holds together. Mkpractice and Isql quote their arguments
// into a command line, and Shell runs it and collects the result. The fixture's tests share one
// database path for the whole process, so each must leave nothing there for the next: TearDown
// drops what was made. Where the printed text is not proof enough, a test opens the new database
// itself, through isql or through the data classes.
struct Outcome {
  // Stays -1 when the command could not be started or was ended by a signal. A real exit code runs
  // from 0 to 255, so -1 cannot be taken for one.
  int exitCode = -1;
  std::string output;  // standard output and error together
};

// What isql prints under a one-column heading: the heading, a line of "=", then the value;
// empty when the heading is not there so laid out.
std::string ValueUnder(const std::string& output, const std::string& heading) {
  // Reading word by word makes the column widths irrelevant: "PATIENTS", "=====", "20" gives "20"
  // however they are padded. A value with a space in it would come back as its first word.
  std::istringstream words(output);
  std::string word, rule, value;
  while (words >> word)
    if (word == heading && words >> rule && rule.find_first_not_of('=') == std::string::npos &&
        words >> value)
      return value;
  return {};
}

std::string Quoted(const std::string& text) {
  // Inside single quotes the shell takes every character as it is, apart from the quote itself.
  // That one closes the string, adds an escaped quote and opens the string again, so it's becomes
  // 'it'\''s'. Spaces, dollar signs and the line breaks between SQL statements need nothing more.
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

Outcome Shell(const std::string& command) {
  Outcome outcome;
  // The pipe carries standard output alone, so error text is sent there too. In a pipeline such as
  // the one Isql builds, the redirection belongs to the last command, isql-fb.
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return outcome;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) outcome.output.append(buffer, n);
  // Called after the output has been read to its end, since pclose waits for the command, and a
  // command still writing to a full pipe would not finish. The status is in wait's form and has to
  // be unpacked; for a pipeline it is that of the last command.
  const int status = pclose(pipe);
  outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

Outcome Mkpractice(const std::vector<std::string>& args) {
  std::string command = Quoted(mirolet::test::BesideTheTests(MKPRACTICE_PROGRAM));
  for (const std::string& arg : args) command += " " + Quoted(arg);
  return Shell(command);
}

// isql-fb with the DEMO login, the statements on its standard input.
Outcome Isql(const std::string& target, const std::string& statements) {
  // The statements are an argument to printf and not its format, so a percent sign in them
  // survives. The format adds the line end that closes the last statement.
  return Shell("printf '%s\\n' " + Quoted(statements) + " | isql-fb -q -user DEMO -password demo " +
               Quoted(target));
}

class PracticeTool : public ::testing::Test {
 protected:
  void TearDown() override {
    // Dropped through the server: the file belongs to the firebird user.
    try {
      data::Database db;
      db.SetDatabaseName(target_);
      db.SetParam("user_name", "DEMO");
      db.SetParam("password", "demo");
      // The connection comes first because the drop acts on the open database. After a test that
      // made none, this throws and the drop is skipped.
      db.Open();
      db.DropDatabase();
    } catch (const data::Error&) {
      // Never made.
    }
  }

  // The process id keeps two test runs at the same time off each other's file.
  const std::string path_ =
      testing::TestDatabaseDir() + "/mkpractice-" + std::to_string(getpid()) + ".fdb";
  // Built from path_, so it must stay declared after it. mkpractice is given the plain path; the
  // clients use this form, which goes through the server.
  const std::string target_ = "localhost:" + path_;
};

TEST_F(PracticeTool, CreatesRefusesToOverwriteAndReplacesWithForce) {
  Outcome made = Mkpractice({"--path", path_, "--patients", "40", "--seed", "3"});
  ASSERT_EQ(made.exitCode, 0) << made.output;
  // The space before the number matters: without it "140 PATPER" would match as well.
  EXPECT_NE(made.output.find(" 40 PATPER"), std::string::npos) << made.output;
  EXPECT_NE(made.output.find("(realistic layout)"), std::string::npos) << made.output;

  // Same path and no --force: the database just made must stop this run.
  const Outcome refused = Mkpractice({"--path", path_, "--patients", "20"});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.output.find("already exists; use --force"), std::string::npos)
      << refused.output;

  // Another patient count and another layout, so that the output and the later count of 20 show a
  // new database and not the 40 patients of the first.
  made = Mkpractice({"--path", path_, "--patients", "20", "--layout", "grouped", "--force"});
  ASSERT_EQ(made.exitCode, 0) << made.output;
  EXPECT_NE(made.output.find(" 20 PATPER"), std::string::npos) << made.output;
  EXPECT_NE(made.output.find("(grouped layout)"), std::string::npos) << made.output;

  // The client tools read it with the ordinary login.
  const Outcome isql = Isql(target_,
                            "select count(*) as PATIENTS from patper;\n"
                            "select count(*) as HOUSE from diarytwo where account = 0;");
  ASSERT_EQ(isql.exitCode, 0) << isql.output;
  EXPECT_EQ(ValueUnder(isql.output, "PATIENTS"), "20") << isql.output;
  const std::string house = ValueUnder(isql.output, "HOUSE");
  // The number of house entries is left open, but it must be a plain number above zero; a missing
  // heading or an error text does not pass.
  EXPECT_TRUE(!house.empty() && house != "0" &&
              house.find_first_not_of("0123456789") == std::string::npos)
      << isql.output;
}

TEST_F(PracticeTool, MakesThePracticeInTheCharacterSetAskedFor) {
  // The database's set, and the bytes of an em dash in its appointments' subjects.
  const struct {
    const char* set;
    // An em dash is three bytes in UTF-8 and the single byte 97 (hex) in Windows-1252. A database
    // with the set NONE is expected to hold the Windows-1252 byte.
    const char* dash;
  } cases[] = {{"UTF8", "\xE2\x80\x94"}, {"WIN1252", "\x97"}, {"NONE", "\x97"}};
  std::string firstCounts;  // the same practice whatever its set: "9 HEALTHCO, ... rows"
  for (const auto& c : cases) {
    SCOPED_TRACE(c.set);
    const Outcome made =
        Mkpractice({"--path", path_, "--patients", "60", "--charset", c.set, "--force"});
    ASSERT_EQ(made.exitCode, 0) << made.output;
    // The second argument of substr is a length, hence the difference of the two positions. The
    // piece keeps its leading "): ", which does no harm as it is compared with pieces cut the same
    // way.
    const std::string counts = made.output.substr(
        made.output.find("): "), made.output.find(" rows") - made.output.find("): "));
    if (firstCounts.empty()) firstCounts = counts;
    EXPECT_EQ(counts, firstCounts);
    // Declared before the transaction and the query that use it, so it is destroyed after them.
    // All three are gone before the next pass replaces the database.
    auto db = testing::ConnectWithTestLogin(target_);
    data::Transaction transaction(*db);
    data::Query query(*db, transaction, "Check");
    // rdb$database has exactly one row, so both subselects come back as two columns of one row.
    // The set's name is padded with spaces in the system table and needs the trim.
    std::string check =
        "select (select trim(rdb$character_set_name) from rdb$database), "
        "(select count(*) from DIARYTWO where SUBJECT containing '";
    check.append(c.dash).append("') from rdb$database");
    query.SetSQL(check);
    query.Open();
    EXPECT_EQ(query.Fields(0).AsString(), c.set);
    EXPECT_GT(query.Fields(1).AsInteger(), 0) << "subjects hold the set's own bytes";
  }
}

TEST_F(PracticeTool, ServerRefusalIsReportedAndLeavesNothing) {
  const Outcome outcome =
      Mkpractice({"--path", path_, "--patients", "5", "--password", "not-the-password"});
  // Code 1 is for a run that was tried and failed; bad arguments give 2, as the next test checks.
  EXPECT_EQ(outcome.exitCode, 1);
  EXPECT_NE(outcome.output.find("mkpractice: "), std::string::npos);
  EXPECT_NE(outcome.output.find("password"), std::string::npos) << outcome.output;
  // isql must fail to connect, which shows that no database was left at the path.
  EXPECT_NE(Isql(target_, "select 1 from rdb$database;").exitCode, 0);
}

TEST_F(PracticeTool, BadArgumentsAreRefusedWithUsage) {
  // Each case is wrong in one way and names the message for it. TearDown drops the fixture's own
  // path and no other, so these runs must be refused before they create anything.
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{}, "--path is missing"},
      {{"--path", "relative.fdb", "--patients", "5"}, "must be an absolute path"},
      {{"--path", "/var/lib/mirolet/test/x.fdb"}, "--patients is missing"},
      {{"--path", "/x.fdb", "--patients", "ten"}, "needs a whole number"},
      {{"--path", "/x.fdb", "--patients", "-5"}, "needs a whole number"},
      {{"--path", "/x.fdb", "--patients", "5", "--seed"}, "--seed needs a value"},
      {{"--path", "/x.fdb", "--patients", "5", "--colour", "red"}, "unknown argument"},
      {{"--path", "/x.fdb", "--patients", "5", "--layout", "sorted"},
       "--layout must be realistic or grouped"},
      {{"--path", "/x.fdb", "--patients", "5", "--charset", "OCTETS"},
       "--charset must be NONE, WIN1252 or UTF8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const Outcome outcome = Mkpractice(c.args);
    EXPECT_EQ(outcome.exitCode, 2);
    EXPECT_NE(outcome.output.find(c.message), std::string::npos) << outcome.output;
    EXPECT_NE(outcome.output.find("usage: mkpractice"), std::string::npos);
  }
}

}  // namespace
}  // namespace mirolet::practice
