// The practice schema holds every table and column the programs' statements name, with the
// types their fields expect.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/detail/statement.h"
#include "data/error.h"
#include "data/query.h"
#include "data/transaction.h"
#include "mkpractice/schema.h"
#include "practice_rows.h"
#include "support/practice_statements.h"
#include "support/test_database.h"

namespace mirolet::practice {
namespace {

using testing::SelectCount;
using testing::SelectRows;

// Each test gets a fixture object of its own, and with it a new database holding just the schema.
// Tests can therefore insert rows and count them without regard to one another.
class PracticeSchema : public ::testing::Test {
 protected:
  void SetUp() override { CreatePracticeSchema(db_.Admin()); }

  // Prepares the statement on the server; throws the server's refusal.
  void Prepare(const std::string& sql) {
    // The transaction is started by hand and rolled back on both paths, so preparing leaves
    // nothing behind. The statement lives inside the try block and is gone before either rollback.
    data::Transaction transaction(db_.Admin(), {.autoStart = false});
    transaction.StartTransaction();
    try {
      // Firebird itself knows only ? markers, so the programs' named parameters are parsed out
      // before the text goes to the server.
      data::Statement statement(db_.Admin(), transaction, data::ParseNamedParameters(sql).text);
    } catch (...) {
      transaction.Rollback();
      throw;
    }
    transaction.Rollback();
  }

  testing::TestDatabase db_{"practice-schema"};
};

// Preparing makes the server resolve every table and column without running anything, so empty
// tables will do and no parameter needs a value.
TEST_F(PracticeSchema, EveryStatementOfTheProgramsPrepares) {
  const struct {
    const char* what;
    std::string sql;
  } statements[] = {
      {"patient activity summary", kPatientActivity},
      {"diary details select", kDiarySelect},
      {"diary modify", kDiaryModify},
      {"diary insert", kDiaryInsert},
      {"diary delete", kDiaryDelete},
      {"diary refresh", kDiaryRefresh},
  };
  for (const auto& s : statements) {
    SCOPED_TRACE(s.what);
    EXPECT_NO_THROW(Prepare(s.sql));
  }
}

// The payments summary groups by the company name while its sub-selects use the account,
// which the server may refuse; but never because a table or column is missing.
TEST_F(PracticeSchema, PaymentsSummaryFindsEveryTableAndColumn) {
  // Passes in two cases: the statement prepares, or the server refuses it for another reason.
  // Firebird reports a missing name as "Table unknown" or "Column unknown", so that one word tells
  // the cases apart. An exception of another type is not caught and fails the test.
  try {
    Prepare(kCompanyPayments);
  } catch (const data::Error& e) {
    const std::string message = e.what();
    EXPECT_EQ(message.find("unknown"), std::string::npos) << message;
  }
}

// The programs' fields check the types the server describes.
TEST_F(PracticeSchema, ColumnsHaveTheTypesTheProgramsExpect) {
  // The type texts must be spelled exactly as the switch below builds them, NOT NULL included.
  const struct {
    const char* table;
    const char* column;
    const char* type;
  } expected[] = {
      {"PATPER", "ACCNUMBER", "INTEGER NOT NULL"},
      {"PATPER", "COMNUMBER", "INTEGER"},
      {"PATPER", "FIRST", "VARCHAR(30)"},
      {"PATPER", "SURNAME", "VARCHAR(30)"},
      {"HEALTHCO", "COMNUMBER", "INTEGER NOT NULL"},
      {"HEALTHCO", "NAME", "VARCHAR(40)"},
      {"PATTREAT", "ACCNUMBER", "INTEGER"},
      {"PATTREAT", "CHARGE", "DOUBLE PRECISION"},
      {"PATTREAT", "INVNUMBER", "INTEGER"},
      {"PAYMENT", "ACCNUMBER", "INTEGER"},
      {"PAYMENT", "PAYAMOUNT", "NUMERIC(15,2)"},
      {"PAYMENT", "INVNUMBER", "INTEGER"},
      {"INVOICE", "ACCNUMBER", "INTEGER"},
      {"INVOICE", "INVOICETOTAL", "DOUBLE PRECISION"},
      {"INVOICE", "INVNUMBER", "INTEGER"},
      {"DIARYTWO", "ACTIVITYID", "INTEGER NOT NULL"},
      {"DIARYTWO", "ACCOUNT", "INTEGER"},
      {"DIARYTWO", "STARTDATE", "DATE"},
      {"DIARYTWO", "STARTTIME", "VARCHAR(16)"},
      {"DIARYTWO", "ENDTIME", "VARCHAR(16)"},
      {"DIARYTWO", "SUBJECT", "VARCHAR(257)"},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(std::string(e.table) + "." + e.column);
    // Firebird stores unquoted names in capitals and the comparison is exact, so the names in the
    // table above must be in capitals as well.
    const auto rows = SelectRows(
        db_.Admin(),
        "select f.rdb$field_type, f.rdb$field_scale, f.rdb$character_length, "
        "f.rdb$field_precision, coalesce(rf.rdb$null_flag, 0) "
        "from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
        "where rf.rdb$relation_name = '" +
            std::string(e.table) + "' and rf.rdb$field_name = '" + e.column + "'");
    // A missing column gives no row, and the test must stop here because the code below reads
    // rows[0].
    ASSERT_EQ(rows.size(), 1u);
    // Catalog fields that do not apply to a type may be null; they read as 0.
    const auto number = [&](std::size_t i) {
      return data::IsNull(rows[0][i]) ? 0 : std::get<std::int64_t>(rows[0][i]);
    };
    std::string type;
    switch (number(0)) {
      case 8:
        type = "INTEGER";
        break;
      case 12:
        type = "DATE";
        break;
      case 27:
        type = "DOUBLE PRECISION";
        break;
      case 37:
        type = "VARCHAR(" + std::to_string(number(2)) + ")";
        break;
      case 16:
        // The catalog keeps the scale as a negative number: precision 15 and scale -2 become
        // NUMERIC(15,2).
        type = "NUMERIC(" + std::to_string(number(3)) + "," + std::to_string(-number(1)) + ")";
        break;
      default:
        // An unexpected type matches no entry, and its code then appears in the failure message.
        type = "type " + std::to_string(number(0));
    }
    if (number(4) != 0) type += " NOT NULL";
    EXPECT_EQ(type, e.type);
  }
}

// A practice made with the default set (NONE): every text column keeps the practice product's
// bytes as they are.
TEST_F(PracticeSchema, TextColumnsHaveNoCharacterSet) {
  // Shared by both counts, so that they speak of the same columns. System tables are left out,
  // since their text columns have sets of their own.
  const std::string textColumns =
      "from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
      "join rdb$relations r on r.rdb$relation_name = rf.rdb$relation_name "
      "where coalesce(r.rdb$system_flag, 0) = 0 and (f.rdb$field_type in (14, 37) or "
      "(f.rdb$field_type = 261 and f.rdb$field_sub_type = 1))";
  // Makes sure the condition finds columns at all; otherwise the count of 0 below would hold for
  // an empty selection.
  EXPECT_GT(SelectCount(db_.Admin(), "select count(*) " + textColumns), 25);
  EXPECT_EQ(SelectCount(db_.Admin(), "select count(*) " + textColumns +
                                         " and coalesce(f.rdb$character_set_id, 0) <> 0"),
            0);
}

TEST_F(PracticeSchema, AccountAndInvoiceColumnsAreIndexed) {
  const std::pair<const char*, const char*> indexed[] = {
      {"PATTREAT", "ACCNUMBER"}, {"PAYMENT", "ACCNUMBER"}, {"INVOICE", "ACCNUMBER"},
      {"PATTREAT", "INVNUMBER"}, {"PAYMENT", "INVNUMBER"}, {"INVOICE", "INVNUMBER"},
      {"DIARYTWO", "ACCOUNT"},   {"PATPER", "ACCNUMBER"},  {"HEALTHCO", "COMNUMBER"},
      {"DIARYTWO", "ACTIVITYID"}};
  for (const auto& [table, column] : indexed) {
    SCOPED_TRACE(std::string(table) + "." + column);
    // Position 0 is the first column of an index, the one a search by that column alone needs.
    // Exactly one index may start with it, so a second one beside a key's own index fails here
    // just as a missing one does.
    EXPECT_EQ(SelectCount(db_.Admin(),
                          "select count(*) from rdb$indices i join rdb$index_segments s on "
                          "s.rdb$index_name = i.rdb$index_name where i.rdb$relation_name = '" +
                              std::string(table) + "' and s.rdb$field_name = '" + column +
                              "' and s.rdb$field_position = 0"),
              1);
  }
}

TEST_F(PracticeSchema, ActivityIdIsTheDiaryKey) {
  db_.Execute("insert into DIARYTWO (ACTIVITYID, ACCOUNT) values (7, 1001)");
  EXPECT_THROW(db_.Execute("insert into DIARYTWO (ACTIVITYID, ACCOUNT) values (7, 1002)"),
               data::Error);
  // The key is neither optional nor filled in by the server: an insert has to name it.
  EXPECT_THROW(db_.Execute("insert into DIARYTWO (ACCOUNT) values (1002)"), data::Error);
  std::string byGenerator = "insert into DIARYTWO (ACTIVITYID) values (next value for ";
  byGenerator.append(kDiaryIdGenerator).append(")");
  db_.Execute(byGenerator);
  // The two rows are the first insert and the generator's; both refused inserts left nothing. The
  // generator's first value must not be 7, or its insert would have collided with the first row.
  EXPECT_EQ(SelectCount(db_.Admin(), "select count(*) from DIARYTWO"), 2);
}

}  // namespace
}  // namespace mirolet::practice
