// What the server says of a text column (its character set and length) reaches the field, and
// names outside ASCII reach the server as they are meant.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>

#include "data/database.h"
#include "data/query.h"
#include "data/transaction.h"
#include "support/error_text.h"
#include "support/test_database.h"

using namespace mirolet::data;
using mirolet::testing::ErrorText;
using mirolet::testing::TestDatabase;

namespace {

// Builds a small database for each case and checks what a text field reports about its column
// after Open. The parameterized test takes each ColumnCase through create, insert and select, then
// compares the field with set and length. Two separate tests cover a set that Open refuses and a
// database file with accented letters in its path. Where column names no set, databaseSet decides
// the expected one.
struct ColumnCase {
  const char* name;
  const char* databaseSet;  // the database's default
  const char* column;       // as created
  const char* set;          // what the field is told
  int length;               // characters
};

// GoogleTest finds this through the argument's namespace, so it must stay beside ColumnCase;
// without it a failing case would print as raw bytes.
void PrintTo(const ColumnCase& c, std::ostream* os) {
  *os << c.name;
}

class TextColumn : public ::testing::TestWithParam<ColumnCase> {};

}  // namespace

TEST_P(TextColumn, FieldKnowsItsColumnsSetAndLengthInCharacters) {
  const ColumnCase& c = GetParam();
  // Each case needs its own database, because the default character set is given when it is
  // created.
  TestDatabase practice("text-column", c.databaseSet);
  practice.Execute(std::string("create table T (SUBJECT ") + c.column + ")");
  practice.Execute("insert into T values ('x')");
  auto db = practice.Connect();
  Transaction transaction(*db);
  Query query(*db, transaction, "Check");
  query.SetSQL("select SUBJECT from T");
  // The same size goes to columns of 10, 16, 30 or 4000 characters, so a mix-up of declared size
  // and column length would show.
  query.AddField({.name = "SUBJECT", .size = 257});
  query.Open();
  const Field& subject = query.FieldByName("SUBJECT");
  EXPECT_EQ(subject.TextSet().name, c.set);
  EXPECT_EQ(subject.TextLength(), c.length);
  EXPECT_EQ(subject.Size(), 257) << "the size the window gave stays the display size";
  // A CHAR column comes padded with blanks to its length in bytes.
  const std::string value = subject.AsString();
  // For a value of blanks alone, npos + 1 wraps to 0, so the comparison fails on an empty string
  // instead of throwing.
  EXPECT_EQ(value.substr(0, value.find_last_not_of(' ') + 1), "x");
}

// The last argument supplies the test names, so each must be unique and use just letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Sets, TextColumn,
    ::testing::Values(
        ColumnCase{"Utf8Default", "UTF8", "varchar(257)", "UTF8", 257},
        ColumnCase{"NoneDefault", "NONE", "varchar(257)", "NONE", 257},
        ColumnCase{"Win1252", "NONE", "varchar(16) character set WIN1252", "WIN1252", 16},
        ColumnCase{"Utf8Char", "NONE", "char(16) character set UTF8", "UTF8", 16},
        ColumnCase{"Latin1", "ISO8859_1", "varchar(4000)", "ISO8859_1", 4000},
        ColumnCase{"Win1250", "NONE", "varchar(30) character set WIN1250", "WIN1250", 30},
        ColumnCase{"UnicodeFss", "NONE", "varchar(10) character set UNICODE_FSS", "UNICODE_FSS",
                   10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextColumns, ASetTheToolsCannotReadIsRefusedNamingTheColumnAndTheSet) {
  TestDatabase practice("text-octets");
  practice.Execute("create table T (ACCOUNT integer, NOTES varchar(20) character set OCTETS)");
  practice.Execute("insert into T values (1, 'abc')");
  auto db = practice.Connect();
  Transaction transaction(*db);
  Query query(*db, transaction, "PatAppts");
  query.SetSQL("select ACCOUNT, NOTES from T");
  query.AddField({.name = "ACCOUNT", .type = FieldType::Integer});
  query.AddField({.name = "NOTES", .size = 20});
  EXPECT_EQ(ErrorText([&] { query.Open(); }),
            "PatAppts: Field 'NOTES' is stored in character set OCTETS, which this program "
            "cannot read");
  EXPECT_FALSE(query.Active());
}

TEST(TextColumns, APracticePathWithLettersBeyondAsciiAttachesInTheCLocale) {
  // A program started without LANG runs in the C locale, where the client library reads the
  // name as ASCII.
  std::setlocale(LC_ALL, "C");
  TestDatabase practice("text-path");
  // The admin connection must let go of the file before it is renamed.
  practice.Admin().Close();
  const std::filesystem::path plain = practice.Path();
  const std::filesystem::path accented =
      plain.parent_path() /
      ("Pratique-\u00e9l\u00e8ves-G\u00f6teborg-" + plain.filename().string());
  std::filesystem::rename(plain, accented);
  std::string opened;
  // A failure is kept as text so that the file gets its old name back either way. The connection
  // is local to this block, so it is gone before that rename.
  try {
    auto db = mirolet::testing::ConnectWithTestLogin("localhost:" + accented.string());
    opened = db->Connected() ? "connected" : "not connected";
  } catch (const std::exception& e) {
    opened = e.what();
  }
  std::filesystem::rename(accented, plain);  // for the drop
  EXPECT_EQ(opened, "connected");
}
