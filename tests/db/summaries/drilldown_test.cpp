// The drill-downs' statements on hand-made rows worked out by hand: a company row's accounts
// and an account's ledger.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/database.h"
#include "data/transaction.h"
#include "drilldown/account_ledger.h"
#include "insurance/company_accounts.h"
#include "insurance/payments_summary.h"
#include "mkpractice/schema.h"
#include "support/practice_fixture.h"
#include "support/test_database.h"

using namespace mirolet;
using data::Query;
using mirolet::testing::TestDatabase;

namespace {

// Builds a small practice from insert statements and compares what the drill-down statements
// return with rows worked out on paper. Treat and Pay write the inserts for treatments and
// payments, and MakePractice runs them. Accounts and Ledger each open one statement with its
// calculation attached and turn the result into plain structs, in the order the query gives, so
// the comparisons check the order too. SetUp opens the connection and the transaction that these
// helpers share. The last test calls LedgerStatus directly and needs no database.
std::string Treat(int id, int acc, const char* charge, const char* inv) {
  return "insert into PATTREAT (TREATID, ACCNUMBER, CHARGE, INVNUMBER) values (" +
         std::to_string(id) + ", " + std::to_string(acc) + ", " + charge + ", " + inv + ")";
}
// Amount and invoice number are SQL text: "8.00" arrives as a decimal literal with both its
// places, and "null" as a missing number.
std::string Pay(int id, int acc, const char* amount, const char* inv) {
  return "insert into PAYMENT (PAYMENTID, ACCNUMBER, PAYAMOUNT, INVNUMBER) values (" +
         std::to_string(id) + ", " + std::to_string(acc) + ", " + amount + ", " + inv + ")";
}

// Empty totals read as nullopt; payments in pence.
struct AccountRow {
  int account;
  int numTreat;
  std::optional<double> totalTreat;
  int payCount;
  std::optional<std::int64_t> payPence;
  bool balanced;
  // Payments less treatments, so a negative figure is still owed: 15.00 paid on 23.00 gives -8.0.
  double balance;
  // Compares the doubles exactly. That works because the amounts in these rows are multiples of
  // 0.25, which a double holds without error; a charge such as 0.10 could make equal-looking rows
  // differ.
  friend bool operator==(const AccountRow&, const AccountRow&) = default;
};

struct LedgerRow {
  // Empty on rows for records without an invoice number.
  std::optional<int> invoice;
  int numTreat;
  std::optional<double> totalTreat;
  int payCount;
  std::optional<std::int64_t> payPence;
  // Payments less treatments for this invoice number, with the same sign as the balance of an
  // account.
  double difference;
  std::string status;
  friend bool operator==(const LedgerRow&, const LedgerRow&) = default;
};

// Lets a failed comparison print the fields. An empty total is shown as -1, in the message alone;
// the comparison itself keeps empty and number apart.
std::ostream& operator<<(std::ostream& out, const AccountRow& r) {
  return out << "{" << r.account << ", " << r.numTreat << ", " << r.totalTreat.value_or(-1) << ", "
             << r.payCount << ", " << r.payPence.value_or(-1) << ", " << r.balanced << ", "
             << r.balance << "}";
}
std::ostream& operator<<(std::ostream& out, const LedgerRow& r) {
  return out << "{" << r.invoice.value_or(-1) << ", " << r.numTreat << ", "
             << r.totalTreat.value_or(-1) << ", " << r.payCount << ", " << r.payPence.value_or(-1)
             << ", " << r.difference << ", " << r.status << "}";
}

std::optional<double> Real(const data::Field& f) {
  // The second branch has to be spelled as an optional, because nullopt and a plain double have no
  // common type for the conditional.
  return f.IsNull() ? std::nullopt : std::optional<double>(f.AsFloat());
}
// Keeps null as empty, so a row with no payments can be told from one that sums to zero. The units
// are ten-thousandths: 1.50 is 15000 units and gives 150.
std::optional<std::int64_t> Pence(const data::Field& f) {
  return f.IsNull() ? std::nullopt : std::optional<std::int64_t>(f.AsDecimal().units / 100);
}

class Drilldown : public mirolet::testing::PracticeFixture<Drilldown> {
 public:
  static std::unique_ptr<TestDatabase> MakePractice() {
    auto made = std::make_unique<TestDatabase>("drilldown");
    practice::CreatePracticeSchema(made->Admin());
    // The vector type is written out because the list mixes string literals with the strings from
    // Treat and Pay. Invoice numbers follow the account, 1001 and 1002 for account 100 and 1101
    // for 101, so payment 3 can be seen to carry the invoice of another account.
    for (const std::string& sql : std::vector<std::string>{
             "insert into HEALTHCO (COMNUMBER, NAME) values (1, 'Alpha')",
             "insert into HEALTHCO (COMNUMBER, NAME) values (2, 'Beta')",
             "insert into HEALTHCO (COMNUMBER, NAME) values (3, 'Beta')",  // one name, two numbers
             "insert into HEALTHCO (COMNUMBER, NAME) values (4, 'Calm')",
             "insert into HEALTHCO (COMNUMBER, NAME) values (5, 'Soci\xE9t\xE9')",
             "insert into PATPER (ACCNUMBER, COMNUMBER, FIRST, SURNAME) values (100, 1, 'Ann', "
             "'Able')",
             "insert into PATPER (ACCNUMBER, COMNUMBER) values (101, 1)",
             "insert into PATPER (ACCNUMBER, COMNUMBER) values (102, 2)",
             "insert into PATPER (ACCNUMBER, COMNUMBER) values (103, 3)",
             "insert into PATPER (ACCNUMBER, COMNUMBER) values (104, 77)",  // no such company
             "insert into PATPER (ACCNUMBER, COMNUMBER) values (105, 4)",
             "insert into PATPER (ACCNUMBER, COMNUMBER) values (106, 1)",
             "insert into PATPER (ACCNUMBER, COMNUMBER) values (107, 5)",
             "insert into PATPER (ACCNUMBER, COMNUMBER) values (108, null)",
             Treat(1, 100, "10.00", "1001"),
             Treat(2, 100, "5.50", "1002"),
             Treat(3, 100, "2.50", "1002"),  // one invoice number, two treatments
             Treat(4, 101, "20.00", "1101"),
             Treat(5, 101, "3.00", "null"),  // a treatment without an invoice number
             Treat(6, 102, "4.25", "1201"),
             Treat(7, 103, "3.00", "1301"),
             Treat(8, 104, "1.00", "1401"),
             Treat(9, 105, "7.00", "1501"),
             Treat(10, 106, "9.00", "1601"),  // treatments and no payments
             Treat(11, 107, "2.00", "1701"),
             Treat(12, 108, "4.00", "1801"),  // no company: in no company row
             Pay(1, 100, "10.00", "1001"),
             Pay(2, 100, "8.00", "1002"),
             Pay(3, 100, "2.00", "1101"),  // another account's invoice
             Pay(4, 100, "6.00", "null"),  // no invoice number
             Pay(5, 100, "1.00", "9999"),  // no treatment has this invoice
             Pay(6, 101, "15.00", "1101"),
             Pay(7, 101, "2.00", "null"),
             Pay(8, 102, "4.25", "1201"),
             Pay(9, 103, "5.00", "1301"),
             Pay(10, 104, "1.50", "1401"),
             Pay(11, 105, "7.00", "1501"),
             Pay(12, 107, "2.00", "1701"),
             "insert into INVOICE (INVOICEID, ACCNUMBER, INVNUMBER, INVOICETOTAL) values (1, 100, "
             "null, 18.0)",
             "insert into INVOICE (INVOICEID, ACCNUMBER, INVNUMBER, INVOICETOTAL) values (2, 100, "
             "null, 10.5)",
         })
      made->Execute(sql);
    return made;
  }

 protected:
  void SetUp() override {
    // practice_ is needed on the next line; a failure in the base class ends the set-up here.
    ASSERT_NO_FATAL_FAILURE(PracticeFixture::SetUp());
    db_ = practice_->Connect();
    transaction_ = std::make_unique<data::Transaction>(*db_);
    transaction_->StartTransaction();
  }
  void TearDown() override {
    // The transaction was made on this connection, so it is let go first.
    transaction_.reset();
    db_.reset();
  }

  // Without a value it asks for the row that has no company name, which is different from asking
  // for an unknown name.
  std::vector<AccountRow> Accounts(std::optional<std::string> company) {
    Query query(*db_, *transaction_, "Accounts");
    insurance::DefineCompanyAccounts(query, {company});
    // IsBalanced and Balance are read below, so the calculation is attached before the query
    // opens.
    query.OnCalcFields = insurance::CalculatePaymentsRow;
    query.Open();
    std::vector<AccountRow> rows;
    for (long r = 0; r < static_cast<long>(query.RecordCount()); ++r) {
      query.MoveTo(r);
      rows.push_back(
          {query.FieldByName("ACCOUNT").AsInteger(), query.FieldByName("NUMTREAT").AsInteger(),
           Real(query.FieldByName("TOTALTREAT")), query.FieldByName("PAYCOUNT").AsInteger(),
           Pence(query.FieldByName("TOTALPAY")), query.FieldByName("IsBalanced").AsBoolean(),
           query.FieldByName("Balance").AsFloat()});
    }
    return rows;
  }

  std::vector<LedgerRow> Ledger(int account) {
    Query query(*db_, *transaction_, "Ledger");
    drilldown::DefineAccountLedger(query, account);
    query.OnCalcFields = drilldown::CalculateLedgerRow;
    query.Open();
    std::vector<LedgerRow> rows;
    for (long r = 0; r < static_cast<long>(query.RecordCount()); ++r) {
      query.MoveTo(r);
      // Refers to the field of the row just moved to; it is read before the next MoveTo.
      const data::Field& invoice = query.FieldByName("INVNUMBER");
      rows.push_back(
          {invoice.IsNull() ? std::nullopt : std::optional<int>(invoice.AsInteger()),
           query.FieldByName("NUMTREAT").AsInteger(), Real(query.FieldByName("TOTALTREAT")),
           query.FieldByName("PAYCOUNT").AsInteger(), Pence(query.FieldByName("TOTALPAY")),
           query.FieldByName("Difference").AsFloat(), query.FieldByName("Status").AsString()});
    }
    return rows;
  }

  std::unique_ptr<data::Database> db_;
  std::unique_ptr<data::Transaction> transaction_;
};

}  // namespace

// Account 101 has treatments of 20.00 + 3.00 = 23.00, the one without an invoice number included,
// but of its payments just the 15.00 on 1101 counts, leaving -8.0. Account 100 has 18.00 treated
// and 10.00 + 8.00 paid, with its other three payments left out. The order goes by distance from
// zero, whatever the sign: -9, -8, 0 for Alpha and 2, 0 for Beta.
TEST_F(Drilldown, CompanyAccountsFollowTheSummaryRulesFurthestOutFirst) {
  const std::optional<std::int64_t> nothing;
  // Alpha: payments of another account's invoice, without an invoice number or without a
  // treatment are left out; an invoice number used twice counts its payment once.
  EXPECT_EQ(Accounts("Alpha"), (std::vector<AccountRow>{
                                   {106, 1, 9.0, 0, nothing, false, -9.0},
                                   {101, 2, 23.0, 1, 1500, false, -8.0},
                                   {100, 3, 18.0, 2, 1800, true, 0.0},
                               }));
  // Two company numbers with one name are one company.
  EXPECT_EQ(Accounts("Beta"), (std::vector<AccountRow>{
                                  {103, 1, 3.0, 1, 500, false, 2.0},
                                  {102, 1, 4.25, 1, 425, true, 0.0},
                              }));
  // The row with an empty name: a company number without a company record.
  EXPECT_EQ(Accounts(std::nullopt), (std::vector<AccountRow>{{104, 1, 1.0, 1, 150, false, 0.5}}));
  // A name in Windows-1252 bytes finds its company.
  EXPECT_EQ(Accounts("Soci\xE9t\xE9"), (std::vector<AccountRow>{{107, 1, 2.0, 1, 200, true, 0.0}}));
  EXPECT_EQ(Accounts("Calm"), (std::vector<AccountRow>{{105, 1, 7.0, 1, 700, true, 0.0}}));
  // An unknown name gives no rows; it does not fall back to the accounts without a company record.
  EXPECT_TRUE(Accounts("Nobody").empty());
}

TEST_F(Drilldown, CompanyAccountsAddUpToTheSummaryRow) {
  Query summary(*db_, *transaction_, "IBQuery1");
  insurance::DefinePaymentsSummary(summary);
  summary.OnCalcFields = insurance::CalculatePaymentsRow;
  summary.Open();
  // Five company records, of which two share the name Beta, make four rows, and account 104 with
  // its unknown company number adds the nameless one. Account 108 has no company number and is in
  // none of them.
  ASSERT_EQ(summary.RecordCount(), 5u);
  for (long r = 0; r < static_cast<long>(summary.RecordCount()); ++r) {
    summary.MoveTo(r);
    const data::Field& name = summary.FieldByName("NAME");
    const auto rows =
        Accounts(name.IsNull() ? std::nullopt : std::optional<std::string>(name.AsString()));
    // For Beta these come to 2 treatments, 2 payments, 7.25 treated, 925 pence paid and a balance
    // of 2.0.
    int numTreat = 0, payCount = 0;
    double treat = 0, balance = 0;
    std::int64_t pence = 0;
    for (const AccountRow& row : rows) {
      numTreat += row.numTreat;
      payCount += row.payCount;
      // An empty total adds nothing, as for account 106, which has treatments but no payments.
      treat += row.totalTreat.value_or(0);
      pence += row.payPence.value_or(0);
      balance += row.balance;
    }
    SCOPED_TRACE(name.IsNull() ? "(no name)" : name.AsString());
    EXPECT_EQ(numTreat, summary.FieldByName("NUMTREAT").AsInteger());
    EXPECT_EQ(payCount, summary.FieldByName("PAYCOUNT").AsInteger());
    EXPECT_DOUBLE_EQ(treat, summary.FieldByName("TOTALTREAT").AsFloat());
    // Can be read without a null check, since every company in these rows has at least one payment
    // that counts. The division gives pence, as in the helper above.
    EXPECT_EQ(pence, summary.FieldByName("TOTALPAY").AsDecimal().units / 100);
    EXPECT_DOUBLE_EQ(balance, summary.FieldByName("Balance").AsFloat());
  }
}

// Rows come by ascending invoice number, with those lacking a number last. For account 100,
// invoice 1002 sets 5.50 + 2.50 against one payment of 8.00. Its payment of 2.00 on 1101 has no
// treatment, because the one on that number belongs to account 101, and in the ledger of 101 that
// payment does not appear.
TEST_F(Drilldown, LedgerHasARowPerInvoiceNumberAndKeepsRecordsWithoutOneApart) {
  const std::optional<double> none;
  const std::optional<std::int64_t> nothing;
  const std::optional<int> noNumber;
  EXPECT_EQ(Ledger(100), (std::vector<LedgerRow>{
                             {1001, 1, 10.0, 1, 1000, 0.0, "balanced"},
                             {1002, 2, 8.0, 1, 800, 0.0, "balanced"},
                             {1101, 0, none, 1, 200, 2.0, "payment without treatment"},
                             {9999, 0, none, 1, 100, 1.0, "payment without treatment"},
                             {noNumber, 0, none, 1, 600, 6.0, "payment without treatment"},
                         }));
  // Treatments and payments without an invoice number are two rows: neither matches the other.
  EXPECT_EQ(Ledger(101), (std::vector<LedgerRow>{
                             {1101, 1, 20.0, 1, 1500, -5.0, "under-paid"},
                             {noNumber, 1, 3.0, 0, nothing, -3.0, "not paid"},
                             {noNumber, 0, none, 1, 200, 2.0, "payment without treatment"},
                         }));
  EXPECT_EQ(Ledger(103), (std::vector<LedgerRow>{{1301, 1, 3.0, 1, 500, 2.0, "over-paid"}}));
  // With no payment the total must be empty and not 0 pence.
  EXPECT_EQ(Ledger(106), (std::vector<LedgerRow>{{1601, 1, 9.0, 0, nothing, -9.0, "not paid"}}));
  // An unknown account has an empty ledger, whereas its heading in the next test still has one
  // row.
  EXPECT_TRUE(Ledger(999).empty());
}

TEST_F(Drilldown, AccountHeadingNamesThePatientAndTotalsTheInvoices) {
  struct Case {
    int account;
    std::string first, surname;
    int invoices;
    std::optional<double> total;
  };
  // The invoices of account 100 carry no invoice number, so they can be found by account alone:
  // 18.0 + 10.5 = 28.5. Account 101 has a record with neither name nor invoices and 999 has no
  // record; both must still give one row, with blank names and an empty total.
  for (const Case& c : std::vector<Case>{{100, "Ann", "Able", 2, 28.5},
                                         {101, "", "", 0, std::nullopt},
                                         {999, "", "", 0, std::nullopt}}) {
    SCOPED_TRACE(c.account);
    Query query(*db_, *transaction_, "AccountHeading");
    drilldown::DefineAccountHeading(query, c.account);
    query.Open();
    // Stops the test here, as the checks below need a row to read.
    ASSERT_EQ(query.RecordCount(), 1u);
    EXPECT_EQ(query.FieldByName("FIRST").AsString(), c.first);
    EXPECT_EQ(query.FieldByName("SURNAME").AsString(), c.surname);
    EXPECT_EQ(query.FieldByName("NUMINVOICE").AsInteger(), c.invoices);
    EXPECT_EQ(Real(query.FieldByName("TOTALINVOICE")), c.total);
  }
}

TEST(LedgerStatus, SaysHowARowStands) {
  // One ledger row in figures: how many treatments and payments it has, what they add up to, and
  // the words expected for it.
  struct Case {
    int numTreat;
    double treatments;
    int payCount;
    double payments;
    const char* status;
  };
  // Equal totals come before the missing payment: one treatment at 0.0 with no payments is
  // balanced, while 10.0 with no payments is not paid. In the last case 0.1 + 0.2 is slightly
  // above 0.3, and that alone makes the row under-paid.
  for (const Case& c : std::vector<Case>{
           {1, 10.0, 1, 10.0, "balanced"},
           {2, 10.0, 0, 0.0, "not paid"},
           {1, 10.0, 1, 4.0, "under-paid"},
           {1, 10.0, 2, 12.0, "over-paid"},
           {0, 0.0, 1, 5.0, "payment without treatment"},
           {1, 0.0, 0, 0.0, "balanced"},          // a treatment charged nothing owes nothing
           {2, 0.1 + 0.2, 1, 0.3, "under-paid"},  // exact comparison, as the summaries make it
       }) {
    // Compares the characters; EXPECT_EQ on two C strings would compare their addresses.
    EXPECT_STREQ(drilldown::LedgerStatus(c.numTreat, c.treatments, c.payCount, c.payments),
                 c.status)
        << c.numTreat << " " << c.treatments << " " << c.payCount << " " << c.payments;
  }
}
