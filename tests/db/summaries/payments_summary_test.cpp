// The payments summary's figures on hand-made rows, worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

#include "data/database.h"
#include "data/transaction.h"
#include "insurance/payments_summary.h"
#include "mkpractice/schema.h"
#include "support/practice_fixture.h"
#include "support/test_database.h"

using namespace mirolet;
using data::Query;
using mirolet::testing::TestDatabase;

namespace {

// Checks a per-company summary of charges and payments against a small database filled with fixed
// rows. The fixture builds that database, Load runs the summary query on it and copies the result
// into a map of Row keyed by company name, and the tests compare single rows with totals traced by
// hand. Each group of accounts in the data covers one grouping or matching rule, so changing an
// inserted row shifts the figures expected further down.
struct Row {
  int numTreat;
  // Empty when the query returns null, which keeps "nothing to add up" apart from a total of zero.
  std::optional<double> totalTreat;
  std::optional<std::int64_t> totalPayCents;
  int payCount;
  bool balanced;
  // Payments minus charges, so a negative figure means less was paid than charged.
  double balance;
};

// The charge goes into the statement as text, so the server parses the literal as written and no
// C++ number formatting can alter it first.
std::string Treat(int id, int acc, const char* charge, int inv) {
  return "insert into PATTREAT (TREATID, ACCNUMBER, CHARGE, INVNUMBER) values (" +
         std::to_string(id) + ", " + std::to_string(acc) + ", " + charge + ", " +
         std::to_string(inv) + ")";
}
std::string Pay(int id, int acc, const char* amount, int inv) {
  return "insert into PAYMENT (PAYMENTID, ACCNUMBER, PAYAMOUNT, INVNUMBER) values (" +
         std::to_string(id) + ", " + std::to_string(acc) + ", " + amount + ", " +
         std::to_string(inv) + ")";
}

class PaymentsSummary : public mirolet::testing::PracticeFixture<PaymentsSummary> {
 public:
  static std::unique_ptr<TestDatabase> MakePractice() {
    auto made = std::make_unique<TestDatabase>("payments");
    practice::CreatePracticeSchema(made->Admin());
    for (const char* sql : {
             "insert into HEALTHCO (COMNUMBER, NAME) values (1, 'Alpha')",
             "insert into HEALTHCO (COMNUMBER, NAME) values (2, 'Beta')",
             "insert into HEALTHCO (COMNUMBER, NAME) values (3, 'Beta')",  // one name, two numbers
             "insert into HEALTHCO (COMNUMBER, NAME) values (4, 'Unused')",
             "insert into HEALTHCO (COMNUMBER, NAME) values (5, 'Gamma')",
             "insert into HEALTHCO (COMNUMBER, NAME) values (6, 'Delta')",
             "insert into HEALTHCO (COMNUMBER, NAME) values (7, 'Exact')",
             "insert into PATPER (ACCNUMBER, COMNUMBER) values (100, 1)",
             "insert into PATPER (ACCNUMBER, COMNUMBER) values (101, 1)",
             "insert into PATPER (ACCNUMBER, COMNUMBER) values (102, 2)",
             "insert into PATPER (ACCNUMBER, COMNUMBER) values (103, 3)",
             "insert into PATPER (ACCNUMBER, COMNUMBER) values (104, 77)",  // no such company
             "insert into PATPER (ACCNUMBER, COMNUMBER) values (105, null)",
             "insert into PATPER (ACCNUMBER, COMNUMBER) values (107, 5)",
             "insert into PATPER (ACCNUMBER, COMNUMBER) values (108, 6)",
             "insert into PATPER (ACCNUMBER, COMNUMBER) values (109, 7)",
         })
      made->Execute(sql);
    // Accounts 100 to 109 own invoices 10xx to 19xx, which shows at a glance whether a payment's
    // account and invoice belong together.
    for (const std::string& sql : {
             Treat(1, 100, "10.00", 1001), Treat(2, 100, "5.50", 1002),
             Treat(3, 101, "12.00", 1101), Treat(4, 101, "8.00", 1101),  // one invoice, two records
             Treat(5, 103, "4.25", 1301),  Treat(6, 104, "1.00", 1401),
             Treat(7, 105, "5.00", 1501),  Treat(8, 108, "0.1", 1801),
             Treat(9, 108, "0.2", 1802),   Treat(10, 109, "10.00", 1901),
             Pay(1, 100, "10.00", 1001),   Pay(2, 100, "5.00", 1002),
             Pay(3, 100, "7.00", 9999),  // no treatment has this invoice
             Pay(4, 100, "2.00", 1101),  // another account's invoice
             Pay(5, 101, "20.00", 1101),   Pay(6, 102, "3.00", 1201),
             Pay(7, 104, "1.50", 1401),    Pay(8, 105, "5.00", 1501),
             Pay(9, 108, "0.10", 1801),    Pay(10, 108, "0.20", 1802),
             Pay(11, 109, "10.00", 1901),
         })
      made->Execute(sql);
    return made;
  }

 protected:
  // The values are copied into plain Rows, so the map stays usable after the query, transaction
  // and connection end with this call.
  std::map<std::string, Row> Load() {
    auto db = practice_->Connect();
    data::Transaction transaction(*db);
    Query query(*db, transaction, "IBQuery1");
    insurance::DefinePaymentsSummary(query);
    // Attached before Open, so that the handler is in place when the first row is read.
    query.OnCalcFields = insurance::CalculatePaymentsRow;
    query.Open();
    std::map<std::string, Row> rows;
    for (long r = 0; r < static_cast<long>(query.RecordCount()); ++r) {
      query.MoveTo(r);
      Row row;
      row.numTreat = query.FieldByName("NUMTREAT").AsInteger();
      if (!query.FieldByName("TOTALTREAT").IsNull())
        row.totalTreat = query.FieldByName("TOTALTREAT").AsFloat();
      if (!query.FieldByName("TOTALPAY").IsNull())
        row.totalPayCents = query.FieldByName("TOTALPAY").AsDecimal().units / 100;
      row.payCount = query.FieldByName("PAYCOUNT").AsInteger();
      row.balanced = query.FieldByName("IsBalanced").AsBoolean();
      row.balance = query.FieldByName("Balance").AsFloat();
      const std::string name =
          query.FieldByName("NAME").IsNull() ? "(none)" : query.FieldByName("NAME").AsString();
      // emplace keeps the first row of a repeated name and returns false, so a company split over
      // two rows fails here instead of being overwritten unseen.
      EXPECT_TRUE(rows.emplace(name, row).second) << "one row per company name: " << name;
    }
    return rows;
  }
};

}  // namespace

TEST_F(PaymentsSummary, OneRowPerCompanyNameWithFiguresWorkedOutByHand) {
  const auto rows = Load();
  // Seven companies were inserted: the two Betas share a row and Unused has none, which leaves
  // five, and the unknown company makes six.
  EXPECT_EQ(rows.size(), 6u) << "Alpha, Beta, Gamma, Delta, Exact and the unknown company";
  EXPECT_FALSE(rows.contains("Unused")) << "a company without patients has no row";

  // Alpha: four treatment records of two patients; payments only on their own invoices.
  const Row& alpha = rows.at("Alpha");
  EXPECT_EQ(alpha.numTreat, 4);
  // Comparing doubles exactly works here because 10, 5.5, 12 and 8 and their sum have exact binary
  // forms.
  EXPECT_EQ(alpha.totalTreat, 35.5);
  EXPECT_EQ(alpha.payCount, 3);
  // 10.00 + 5.00 + 20.00. The 20.00 settles an invoice with two treatment records and must count
  // once; counted per record, the total would be 5500 and the count 4.
  EXPECT_EQ(alpha.totalPayCents, 3500);
  EXPECT_FALSE(alpha.balanced);
  EXPECT_EQ(alpha.balance, -0.5);

  // Beta: two company numbers, one name; a payment without a matching treatment is left out.
  const Row& beta = rows.at("Beta");
  EXPECT_EQ(beta.numTreat, 1);
  EXPECT_EQ(beta.totalTreat, 4.25);
  EXPECT_EQ(beta.payCount, 0);
  EXPECT_FALSE(beta.totalPayCents.has_value());
  EXPECT_FALSE(beta.balanced);
  EXPECT_EQ(beta.balance, -4.25);

  // A company number without a company row: the row with an empty name.
  const Row& unknown = rows.at("(none)");
  // Account 105, whose company number is null, must stay out of this row. With it there would be 2
  // treatments and 650 cents, yet the balance would still be 0.5, so only the count and the total
  // reveal the mistake.
  EXPECT_EQ(unknown.numTreat, 1);
  EXPECT_EQ(unknown.totalPayCents, 150);
  EXPECT_EQ(unknown.balance, 0.5);
}

TEST_F(PaymentsSummary, EmptyTotalsCountAsZeroAndEqualityIsExact) {
  const auto rows = Load();
  const Row& gamma = rows.at("Gamma");  // no treatments, no payments
  EXPECT_EQ(gamma.numTreat, 0);
  EXPECT_FALSE(gamma.totalTreat.has_value());
  EXPECT_FALSE(gamma.totalPayCents.has_value());
  // Both totals are null and count as zero, so the two sides are equal.
  EXPECT_TRUE(gamma.balanced);
  EXPECT_EQ(gamma.balance, 0.0);

  const Row& exact = rows.at("Exact");  // 10.00 against 10.00
  EXPECT_TRUE(exact.balanced);

  // 0.1 + 0.2 as doubles is not 0.30: the same amount on screen, but not balanced.
  const Row& delta = rows.at("Delta");
  EXPECT_EQ(delta.totalPayCents, 30);
  EXPECT_FALSE(delta.balanced);
  // The difference is about 5.6e-17, hence a tolerance instead of a comparison with zero.
  EXPECT_LT(std::fabs(delta.balance), 1e-9);
}
