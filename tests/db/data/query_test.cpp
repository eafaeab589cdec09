// Queries against the real server: fields and their checks, values, parameters, locate.
#include <gtest/gtest.h>
#include <ibase.h>

#include <memory>

#include "data/database.h"
#include "data/error.h"
#include "data/query.h"
#include "data/transaction.h"
#include "support/data_error.h"
#include "support/error_text.h"
#include "support/practice_fixture.h"
#include "support/test_database.h"

using namespace mirolet::data;
using mirolet::testing::DataErrorOf;
using mirolet::testing::ErrorText;
using mirolet::testing::TestDatabase;

namespace {

// Gives the tests a table PAY of three rows, and each test a connection, a transaction and a query
// on them. A test sets the statement, declares the fields it expects with AddField, opens the
// query and reads the current row through FieldByName. Fields are declared before Open because
// Open is where they are checked against what the server sends. Cases that must fail use a Query
// of their own on the same connection and transaction. No test changes PAY, so sums, counts and
// row positions can be written as constants.
class Queries : public mirolet::testing::PracticeFixture<Queries> {
 public:
  static std::unique_ptr<TestDatabase> MakePractice() {
    auto practice = std::make_unique<TestDatabase>("queries");
    practice->Execute(
        "create table PAY (ID integer not null primary key, ACC integer, AMOUNT numeric(15,2), "
        "CHARGE double precision, D date, NAME varchar(40), SMALL smallint)");
    // The amounts 10.10, 0.20 and 0.10 add up to 10.40, and CHARGE holds the same figures as
    // doubles; changing a row changes the expected sums. The first two rows share ACC 10, which
    // the parameter and locate tests depend on.
    practice->Execute(
        "insert into PAY values (1, 10, 10.10, 10.1, '2026-12-12', 'Caf\xE9 \xA3', 3)");
    practice->Execute("insert into PAY values (2, 10, 0.20, 0.2, null, null, null)");
    practice->Execute("insert into PAY values (3, 20, 0.10, 0.1, '2001-01-01', 'B', 1)");
    return practice;
  }

 protected:
  void SetUp() override {
    // A fatal failure only leaves the function it happens in, so without this wrapper SetUp would
    // go on to use practice_ after its own setup had failed.
    ASSERT_NO_FATAL_FAILURE(PracticeFixture::SetUp());
    db_ = practice_->Connect();
    transaction_ = std::make_unique<Transaction>(*db_);
    query_ = std::make_unique<Query>(*db_, *transaction_, "IBQuery1");
  }
  void TearDown() override {
    // The reverse of the order in SetUp: the query was built on the transaction and the
    // connection, and the transaction on the connection.
    query_.reset();
    transaction_.reset();
    db_.reset();
  }

  std::unique_ptr<Database> db_;
  std::unique_ptr<Transaction> transaction_;
  std::unique_ptr<Query> query_;
};

}  // namespace

TEST_F(Queries, ExactDecimalsAddUpToThePenny) {
  query_->SetSQL(
      "select cast(sum(AMOUNT) as numeric(10,2)) as TOTALPAY, sum(CHARGE) as T from PAY");
  query_->AddField({.name = "TOTALPAY",
                    .type = FieldType::BCD,
                    .size = 2,
                    .displayLabel = "\xA3 Payments",
                    .currency = true});
  query_->AddField({.name = "T", .type = FieldType::Float});
  query_->Open();
  // A decimal counts ten-thousandths in whole units, so 10.40 is 104000 and no binary fraction is
  // involved.
  EXPECT_EQ(query_->FieldByName("TOTALPAY").AsDecimal().units, 104000);  // 10.40 exactly
  EXPECT_EQ(query_->FieldByName("TOTALPAY").AsFloat(), 10.4);
  // None of 10.1, 0.2 and 0.1 is exact in binary, and the errors left by the additions make the
  // sum differ from the double nearest to 10.4.
  EXPECT_NE(query_->FieldByName("T").AsFloat(), 10.4) << "the double sum keeps its last bits";
  EXPECT_EQ(query_->FieldByName("TOTALPAY").AsString(), "10.4");
}

TEST_F(Queries, FinerDecimalsAreRoundedAndDecimalsTooLargeAreRefused) {
  // Values with more than four decimals are brought to four. UP is 12345.65 ten-thousandths and
  // becomes 12346, where cutting would give 12345; NEAR is 12345.49 and stays at 12345. MOST
  // becomes 9223372036854775800 units, just under the 64-bit limit of 9223372036854775807.
  query_->SetSQL(
      "select cast(1.234565 as numeric(18,6)) as UP, cast(-1.234565 as numeric(18,6)) as DOWN, "
      "cast(1.234549 as numeric(18,6)) as NEAR, cast(922337203685477.580 as numeric(18,3)) as "
      "MOST from RDB$DATABASE");
  query_->AddField({.name = "UP", .type = FieldType::BCD, .size = 6});
  query_->AddField({.name = "DOWN", .type = FieldType::BCD, .size = 6});
  query_->AddField({.name = "NEAR", .type = FieldType::BCD, .size = 6});
  query_->AddField({.name = "MOST", .type = FieldType::BCD, .size = 3});
  query_->Open();
  EXPECT_EQ(query_->FieldByName("UP").AsString(), "1.2346") << "half away from zero, not cut";
  EXPECT_EQ(query_->FieldByName("DOWN").AsString(), "-1.2346");
  EXPECT_EQ(query_->FieldByName("NEAR").AsString(), "1.2345");
  EXPECT_EQ(query_->FieldByName("MOST").AsString(), "922337203685477.58");

  // Both values fit the server's own 64-bit column but not a count of ten-thousandths. The first
  // needs 9223372036854775810 units, three over the limit; the second is stored as
  // -9223372036854775807 hundredths and would have to be multiplied by 100.
  struct Case {
    const char* sql;
    int scale;
  } tooLarge[] = {
      {"select cast(922337203685477.581 as numeric(18,3)) as TOTALPAY from RDB$DATABASE", 3},
      {"select cast(-92233720368547758.07 as numeric(18,2)) as TOTALPAY from RDB$DATABASE", 2},
  };
  for (const Case& c : tooLarge) {
    // A new query for each case, so that the field declared for one is not there for the next.
    Query query(*db_, *transaction_, "IBQuery1");
    query.SetSQL(c.sql);
    query.AddField({.name = "TOTALPAY", .type = FieldType::BCD, .size = c.scale});
    EXPECT_EQ(ErrorText([&] { query.Open(); }),
              "IBQuery1: Value of field 'TOTALPAY' is out of range")
        << c.sql;
    EXPECT_FALSE(query.Active());
  }
}

TEST_F(Queries, CountsArriveAs64BitIntegersAndFitIntegerFields) {
  // The count is 64 bits wide on the server, yet an Integer field takes it because the value 3
  // fits. BIG has no declared field, so its 5000000000 does not stop the open.
  query_->SetSQL("select count(*) as N, cast(5000000000 as bigint) as BIG from PAY");
  query_->AddField({.name = "N", .type = FieldType::Integer});
  query_->Open();
  EXPECT_EQ(query_->FieldByName("N").AsInteger(), 3);
  Query big(*db_, *transaction_, "IBQuery2");
  big.SetSQL("select cast(5000000000 as bigint) as N from PAY");
  big.AddField({.name = "N", .type = FieldType::Integer, .displayLabel = "# appointments"});
  // With 5000000000 above 2147483647 the open itself fails, before a row can be read. The message
  // names the field by its display label.
  EXPECT_EQ(ErrorText([&] { big.Open(); }),
            "IBQuery2: 5000000000 is not a valid value for field '# appointments'. The allowed "
            "range is -2147483648 to 2147483647");
  EXPECT_FALSE(big.Active());
}

TEST_F(Queries, FieldChecksRefuseTheOpenWithTheirMessages) {
  // Each declaration disagrees with its column in one way: type, decimals or name. Messages use
  // the display label where one is given and the field name otherwise. The case for D sets no type
  // and is reported as expecting String, the default.
  struct Case {
    const char* sql;
    FieldDef def;
    const char* message;
  } cases[] = {
      {"select NAME from PAY",
       {.name = "NAME", .type = FieldType::Integer, .displayLabel = "Health Company"},
       "IBQuery1: Type mismatch for field 'Health Company', expecting: Integer actual: String"},
      {"select CHARGE from PAY",
       {.name = "CHARGE", .type = FieldType::BCD, .size = 2},
       "IBQuery1: Type mismatch for field 'CHARGE', expecting: BCD actual: Float"},
      {"select cast(AMOUNT as numeric(15,4)) as TOTALPAY from PAY",
       {.name = "TOTALPAY", .type = FieldType::BCD, .size = 2, .displayLabel = "\xA3 Payments"},
       "IBQuery1: Size mismatch for field '\xA3 Payments', expecting: 2 actual: 4"},
      {"select AMOUNT from PAY",
       {.name = "PAYCOUNT", .type = FieldType::Integer},
       "IBQuery1: Field 'PAYCOUNT' not found"},
      {"select D from PAY",
       {.name = "D", .size = 10},
       "IBQuery1: Type mismatch for field 'D', expecting: String actual: Date"},
      {"select AMOUNT from PAY",
       {.name = "AMOUNT", .type = FieldType::Float},
       "IBQuery1: Type mismatch for field 'AMOUNT', expecting: Float actual: BCD"},
  };
  for (const Case& c : cases) {
    Query query(*db_, *transaction_, "IBQuery1");
    bool closedEventRan = false;
    // AfterClose belongs to a query that was open; a refused open must not run it.
    query.AfterClose = [&](Query&) { closedEventRan = true; };
    query.SetSQL(c.sql);
    query.AddField(c.def);
    EXPECT_EQ(ErrorText([&] { query.Open(); }), c.message);
    EXPECT_FALSE(query.Active());
    EXPECT_FALSE(closedEventRan);
  }
}

TEST_F(Queries, ServerErrorsCarryTheLibrarysCodesAndText) {
  // The expected library code and SQL code for each statement, and whether the error counts as a
  // missing table: an unknown column does not, an unknown table does.
  struct Case {
    const char* sql;
    long code;
    long sqlCode;
    bool missingTable;
  } cases[] = {
      {"select NOSUCHCOLUMN from PAY", isc_dsql_field_err, -206, false},
      {"select ID from NOSUCHTABLE", isc_dsql_relation_err, -204, true},
  };
  for (const Case& c : cases) {
    query_->SetSQL(c.sql);
    const std::optional<Error> error = DataErrorOf([&] { query_->Open(); });
    // Stops the test here, since the lines below read the error and there would be none.
    ASSERT_TRUE(error.has_value()) << c.sql;
    EXPECT_TRUE(error->HasCode(c.code)) << error->what();
    EXPECT_EQ(error->SqlCode(), c.sqlCode) << error->what();
    EXPECT_EQ(error->IsMissingTable(), c.missingTable) << error->what();
    EXPECT_FALSE(error->IsLockConflict());
    const std::string message = error->what();
    EXPECT_NE(message.back(), '.') << message;
    EXPECT_FALSE(query_->Active());
  }
}

TEST_F(Queries, OpenRunsEventsAndCalculatedFieldsPerRow) {
  query_->SetSQL("select ID, AMOUNT, CHARGE from PAY order by ID");
  query_->AddField({.name = "ID", .type = FieldType::Integer});
  query_->AddField({.name = "AMOUNT", .type = FieldType::BCD, .size = 2});
  query_->AddField({.name = "CHARGE", .type = FieldType::Float});
  // IsBalanced is not in the select; its value comes from OnCalcFields alone.
  query_->AddField({.name = "IsBalanced", .type = FieldType::Boolean, .calculated = true});
  std::vector<std::string> log;
  query_->BeforeOpen = [&](Query&) { log.push_back("BeforeOpen"); };
  query_->AfterOpen = [&](Query& q) {
    log.push_back("AfterOpen row " + std::to_string(q.RecNo()));
  };
  query_->OnCalcFields = [&](Query& q) {
    log.push_back("Calc " + q.FieldByName("ID").AsString());
    // Equality of doubles holds here because each amount is converted on its own: 10.10 and 10.1
    // give the same double. Sums of the column would not compare this way.
    q.FieldByName("IsBalanced")
        .SetValue(q.FieldByName("AMOUNT").AsFloat() == q.FieldByName("CHARGE").AsFloat());
  };
  query_->Open();
  // All rows are calculated during Open, before AfterOpen runs, and by then the query stands on
  // the first row again.
  EXPECT_EQ(log, (std::vector<std::string>{"BeforeOpen", "Calc 1", "Calc 2", "Calc 3",
                                           "AfterOpen row 0"}));
  std::vector<bool> balanced;
  for (long row = 0; row < 3; ++row) {
    query_->MoveTo(row);
    balanced.push_back(query_->FieldByName("IsBalanced").AsBoolean());
  }
  EXPECT_EQ(balanced, (std::vector<bool>{true, true, true}));
}

TEST_F(Queries, ClosedOrEmptyQueriesReadAsZero) {
  query_->SetSQL("select ACC from PAY where ID < 0");
  query_->AddField({.name = "ACC", .type = FieldType::Integer});
  // A declared field can be read before the first Open and gives zero instead of an error.
  EXPECT_EQ(query_->FieldByName("ACC").AsInteger(), 0);
  query_->Open();
  EXPECT_TRUE(query_->IsEmpty());
  EXPECT_EQ(query_->FieldByName("ACC").AsInteger(), 0);
  // Row numbers start at 0, so -1 stands for no current row.
  EXPECT_EQ(query_->RecNo(), -1);
  int closes = 0;
  query_->AfterClose = [&](Query&) { ++closes; };
  query_->Close();
  // The second Close finds the query closed already and does not run the event again.
  query_->Close();
  EXPECT_EQ(closes, 1);
}

TEST_F(Queries, NamedParametersBindByNameAndPosition) {
  query_->SetSQL("select ID from PAY where ACC = :acc and ID >= :low order by ID");
  ASSERT_EQ(query_->ParamCount(), 2u);
  // Positions follow the order in the statement, so 0 is :acc. Names are matched without regard to
  // case: LOW finds :low. Of rows 1 and 2 with ACC 10, only row 2 has an ID of at least 2.
  query_->Params(0).SetInteger(10);
  query_->ParamByName("LOW").SetInteger(2);
  query_->Open();
  ASSERT_EQ(query_->RecordCount(), 1u);
  EXPECT_EQ(query_->FieldByName("id").AsInteger(), 2);
  std::string sent;
  // The hook sees the statement even though its execution fails, which lets the test compare the
  // text sent.
  query_->OnExecute = [&](const std::string& sql, const std::vector<Value>&) { sent = sql; };
  query_->Close();
  // The server is left to turn this text into a number for the integer column ACC, and it fails
  // with a conversion error.
  query_->ParamByName("acc").SetString("20; drop table PAY");
  const std::optional<Error> refused = DataErrorOf([&] { query_->Open(); });
  ASSERT_TRUE(refused.has_value());
  EXPECT_TRUE(refused->HasCode(isc_convert_error))
      << "a parameter is a value, never statement text: " << refused->what();
  EXPECT_EQ(sent, "select ID from PAY where ACC = :acc and ID >= :low order by ID");
}

TEST_F(Queries, WindowsTextArrivesByteForByte) {
  // No fields are declared, so they take their types from the result; SMALL therefore arrives as
  // SmallInt.
  query_->SetSQL("select NAME, D, SMALL from PAY where ID = 1");
  query_->Open();
  EXPECT_EQ(query_->FieldByName("NAME").AsString(), "Caf\xE9 \xA3");
  EXPECT_EQ(query_->FieldByName("D").AsDate(), Date::FromYmd(2026, 12, 12));
  EXPECT_EQ(query_->FieldByName("SMALL").DataType(), FieldType::SmallInt);
}

TEST_F(Queries, LocateFindsTheFirstMatchOrKeepsTheCurrentRow) {
  query_->SetSQL("select ID, ACC from PAY order by ID");
  query_->AddField({.name = "ID", .type = FieldType::Integer});
  query_->AddField({.name = "ACC", .type = FieldType::Integer});
  query_->Open();
  // Starting on the last row shows that the search runs from the top: rows 0 and 1 both have ACC
  // 10, and row 0 is found.
  query_->MoveTo(2);
  EXPECT_TRUE(query_->Locate("acc", 10));
  EXPECT_EQ(query_->RecNo(), 0);
  query_->MoveTo(1);
  EXPECT_FALSE(query_->Locate("id", 99));
  EXPECT_EQ(query_->RecNo(), 1);
  // An unknown field is an error, unlike a value that is not found, which returns false.
  EXPECT_EQ(ErrorText([&] { query_->Locate("nosuch", 1); }), "IBQuery1: Field 'nosuch' not found");
}
