// CHAR columns as the server sends them: padded with blanks to the column's length in bytes,
// which in a multi-byte set is several times its length in characters. A field reads no more
// of that padding than the column's characters, in every set, however the row is read.
#include <gtest/gtest.h>

#include <string>

#include "data/database.h"
#include "data/query.h"
#include "data/transaction.h"
#include "support/test_database.h"

using namespace mirolet;
using mirolet::testing::TestDatabase;

namespace {

struct FixedCase {
  const char* name;
  const char* databaseSet;  // the database's default
  const char* column;       // as created
  std::string stored;       // the literal's bytes, in the column's set
  std::string read;         // what the field reads
};

void PrintTo(const FixedCase& c, std::ostream* os) {
  *os << c.name;
}

class FixedLengthText : public ::testing::TestWithParam<FixedCase> {};

std::string Blanks(std::size_t n) {
  return std::string(n, ' ');
}

}  // namespace

TEST_P(FixedLengthText, ReadsNoPaddingBeyondTheColumnsLengthInCharacters) {
  const FixedCase& c = GetParam();
  TestDatabase practice("char-text", c.databaseSet);
  practice.Execute(std::string("create table T (ID integer not null primary key, SUBJECT ") +
                   c.column + ")");
  practice.Execute("insert into T values (1, '" + c.stored + "')");
  auto db = practice.Connect();
  data::Transaction transaction(*db);
  data::Query query(*db, transaction, "Check");
  query.SetSQL("select ID, SUBJECT from T");
  query.AddField({.name = "ID", .type = data::FieldType::Integer});
  query.AddField({.name = "SUBJECT", .size = 100});
  data::UpdateSql update;
  update.RefreshSQL = "select ID, SUBJECT from T where ID = :ID";
  query.UpdateObject = &update;
  query.Open();
  const data::Field& subject = query.FieldByName("SUBJECT");
  EXPECT_EQ(subject.AsString(), c.read) << "as the row was fetched";
  query.RefreshRecord();
  EXPECT_EQ(subject.AsString(), c.read) << "as the row was read again";
}

INSTANTIATE_TEST_SUITE_P(
    Sets, FixedLengthText,
    ::testing::Values(
        // UTF8 CHAR(10) comes as 40 bytes: "Crème" and 35 blanks, of which 5 are its own.
        FixedCase{"Utf8Shorter", "UTF8", "char(10)", "Cr\xC3\xA8me", "Cr\xC3\xA8me" + Blanks(5)},
        FixedCase{"Utf8ExactlyItsLength", "UTF8", "char(5)",
                  "\xC5\xBB\xC3\xB3\xC5\x82\xC4\x87\xC3\xA9",
                  "\xC5\xBB\xC3\xB3\xC5\x82\xC4\x87\xC3\xA9"},  // Żółćé
        FixedCase{"Utf8ThreeByteLetters", "NONE", "char(3) character set UTF8",
                  "\xE2\x82\xAC\xE2\x82\xAC", "\xE2\x82\xAC\xE2\x82\xAC" + Blanks(1)},  // €€
        FixedCase{"Utf8Empty", "UTF8", "char(4)", "", Blanks(4)},
        FixedCase{"Utf8Blank", "UTF8", "char(4)", Blanks(2), Blanks(4)},
        // UNICODE_FSS CHAR(4) comes as 12 bytes.
        FixedCase{"UnicodeFssExactlyItsLength", "NONE", "char(4) character set UNICODE_FSS",
                  "\xC5\x81\xC3\xB3\x64\xC5\xBA", "\xC5\x81\xC3\xB3\x64\xC5\xBA"},  // Łódź
        // The server counts a UNICODE_FSS column's length in bytes, so CHAR(3) holds up to nine
        // ASCII letters: those past three characters are kept, only the blanks after them go.
        FixedCase{"UnicodeFssMoreLettersThanItsLength", "NONE", "char(3) character set UNICODE_FSS",
                  "abcdefg", "abcdefg"},
        // A single-byte set's padding ends at the column's length already.
        FixedCase{"Win1252", "WIN1252", "char(10)", "Cr\xE8me", "Cr\xE8me" + Blanks(5)},
        FixedCase{"Win1252Blank", "WIN1252", "char(4)", "", Blanks(4)}),
    [](const auto& info) { return std::string(info.param.name); });
