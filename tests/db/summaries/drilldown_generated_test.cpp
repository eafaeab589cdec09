// The drill-downs agree with the summaries they come from, on a generated practice: every
// company's accounts add up to its summary row, and every account's ledger to the account's
// figures in the company accounts and in the diary statistics.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "data/database.h"
#include "data/transaction.h"
#include "diarystats/activity_summary.h"
#include "drilldown/account_ledger.h"
#include "insurance/company_accounts.h"
#include "insurance/payments_summary.h"
#include "support/generated_practice.h"
#include "support/practice_fixture.h"
#include "support/test_database.h"

using namespace mirolet;
using data::Query;
using mirolet::testing::MakeGeneratedPractice;
using mirolet::testing::TestDatabase;

namespace {

// Doubles added up in another order agree to the penny, not to the last bit.
std::int64_t Pence(double amount) {
  // Rounds to the nearest penny, so a sum of 0.1 and 0.2, which is slightly more than 0.3, still
  // gives 30.
  return std::llround(amount * 100);
}
// For payment totals, which are exact decimals. The units are ten-thousandths, so 35.50 is 355000
// units and 3550 pence. A null total counts as 0 here, so that an account without payments adds
// nothing.
std::int64_t Pence(const data::Field& exact) {
  return exact.IsNull() ? 0 : exact.AsDecimal().units / 100;
}

// Sums gathered from detail rows, to be held against one summary row. Treatments stay a double and
// are rounded when compared; payments are whole pence from the start and must agree exactly.
struct Totals {
  int numTreat = 0;
  double treat = 0;
  int payCount = 0;
  std::int64_t payPence = 0;
};

class GeneratedDrilldown : public mirolet::testing::PracticeFixture<GeneratedDrilldown> {
 public:
  // The seed is fixed, so the practice does not change from run to run by chance. The smallest row
  // counts asked for in the tests rest on these 400 patients; a smaller practice may fall below
  // them.
  static std::unique_ptr<TestDatabase> MakePractice() {
    practice::PracticeOptions options;
    options.patients = 400;
    options.seed = 7;
    return MakeGeneratedPractice("drilldown-generated", options);
  }

 protected:
  void SetUp() override {
    // The base class goes first, as practice_ is used on the next line. If it fails, the macro
    // returns from here at once.
    ASSERT_NO_FATAL_FAILURE(PracticeFixture::SetUp());
    db_ = practice_->Connect();
    transaction_ = std::make_unique<data::Transaction>(*db_);
    transaction_->StartTransaction();
  }

  // The ledger's totals: over all rows, and over the rows whose invoice number has treatments.
  std::pair<Totals, Totals> LedgerTotals(int account) {
    // Opened on the fixture's shared transaction, so ledger and summary are read on the same
    // connection while the summary's query stays open on its row.
    Query ledger(*db_, *transaction_, "Ledger");
    drilldown::DefineAccountLedger(ledger, account);
    ledger.OnCalcFields = drilldown::CalculateLedgerRow;
    ledger.Open();
    Totals all, matched;
    for (long r = 0; r < static_cast<long>(ledger.RecordCount()); ++r) {
      ledger.MoveTo(r);
      const int numTreat = ledger.FieldByName("NUMTREAT").AsInteger();
      const int payCount = ledger.FieldByName("PAYCOUNT").AsInteger();
      const std::int64_t pence = Pence(ledger.FieldByName("TOTALPAY"));
      all.numTreat += numTreat;
      all.treat += ledger.FieldByName("TOTALTREAT").AsFloat();
      all.payCount += payCount;
      all.payPence += pence;
      // A payment counts as matched when its row has an invoice number and at least one treatment.
      // Suppose an account has treatments on 1001 and 1002, paid with 10.00 and 8.00, and three
      // more payments of 2.00, 6.00 and 1.00 without a match: all holds 5 payments and 2700 pence,
      // matched holds 2 and 1800. The treatment figures of matched are not filled in.
      if (numTreat > 0 && !ledger.FieldByName("INVNUMBER").IsNull()) {
        matched.payCount += payCount;
        matched.payPence += pence;
      }
    }
    return {all, matched};
  }

  // Declared before the transaction, so it is destroyed after it.
  std::unique_ptr<data::Database> db_;
  std::unique_ptr<data::Transaction> transaction_;
};

}  // namespace

// Goes down three levels: for each company row it opens the company's accounts, and for each
// account its ledger. The account rows are checked against their ledgers on the way, and their
// sums against the company row at the end.
TEST_F(GeneratedDrilldown, EveryCompanysAccountsAddUpToItsRowAndEveryLedgerToItsAccount) {
  Query summary(*db_, *transaction_, "IBQuery1");
  insurance::DefinePaymentsSummary(summary);
  summary.OnCalcFields = insurance::CalculatePaymentsRow;
  summary.Open();
  // Without this an empty summary would skip the loop and pass unchecked.
  ASSERT_GT(summary.RecordCount(), 5u);
  int accountsSeen = 0;
  bool emptyNameSeen = false;
  for (long r = 0; r < static_cast<long>(summary.RecordCount()); ++r) {
    summary.MoveTo(r);
    const data::Field& name = summary.FieldByName("NAME");
    emptyNameSeen = emptyNameSeen || name.IsNull();
    SCOPED_TRACE(name.IsNull() ? "(no name)" : name.AsString());
    Query accounts(*db_, *transaction_, "Accounts");
    // A null name is handed on as no value and not as an empty string. It asks for the accounts
    // whose company number has no company record.
    insurance::DefineCompanyAccounts(
        accounts, {name.IsNull() ? std::nullopt : std::optional<std::string>(name.AsString())});
    accounts.OnCalcFields = insurance::CalculatePaymentsRow;
    accounts.Open();
    Totals sum;
    double balance = 0;
    for (long a = 0; a < static_cast<long>(accounts.RecordCount()); ++a) {
      accounts.MoveTo(a);
      const int account = accounts.FieldByName("ACCOUNT").AsInteger();
      const Totals row{accounts.FieldByName("NUMTREAT").AsInteger(),
                       accounts.FieldByName("TOTALTREAT").AsFloat(),
                       accounts.FieldByName("PAYCOUNT").AsInteger(),
                       Pence(accounts.FieldByName("TOTALPAY"))};
      sum.numTreat += row.numTreat;
      sum.treat += row.treat;
      sum.payCount += row.payCount;
      sum.payPence += row.payPence;
      // Added up as doubles and rounded once at the end, so the small errors of the single
      // balances are not rounded one by one.
      balance += accounts.FieldByName("Balance").AsFloat();
      // The ledger: its treatments are the account's, and its payments over the invoice
      // numbers that have treatments are the account's payments here.
      const auto [all, matched] = LedgerTotals(account);
      EXPECT_EQ(all.numTreat, row.numTreat) << account;
      EXPECT_EQ(Pence(all.treat), Pence(row.treat)) << account;
      EXPECT_EQ(matched.payCount, row.payCount) << account;
      EXPECT_EQ(matched.payPence, row.payPence) << account;
      ++accountsSeen;
    }
    EXPECT_EQ(sum.numTreat, summary.FieldByName("NUMTREAT").AsInteger());
    EXPECT_EQ(Pence(sum.treat), Pence(summary.FieldByName("TOTALTREAT").AsFloat()));
    EXPECT_EQ(sum.payCount, summary.FieldByName("PAYCOUNT").AsInteger());
    EXPECT_EQ(sum.payPence, Pence(summary.FieldByName("TOTALPAY")));
    EXPECT_EQ(Pence(balance), Pence(summary.FieldByName("Balance").AsFloat()));
  }
  // Shows that the generated data did contain the row without a name, so the nullopt path above
  // was really taken.
  EXPECT_TRUE(emptyNameSeen) << "the practice has patients whose company has no record";
  EXPECT_GT(accountsSeen, 200);
}

TEST_F(GeneratedDrilldown, EveryLedgerAddsUpToItsDiaryStatisticsRow) {
  Query summary(*db_, *transaction_, "IBQuery1");
  diarystats::DefineActivitySummary(summary);
  summary.OnCalcFields = diarystats::CalculateActivityRow;
  summary.Open();
  // Keeps the loop from passing on few or no rows.
  ASSERT_GT(summary.RecordCount(), 100u);
  for (long r = 0; r < static_cast<long>(summary.RecordCount()); ++r) {
    summary.MoveTo(r);
    const int account = summary.FieldByName("ACCOUNT").AsInteger();
    const auto [all, matched] = LedgerTotals(account);
    EXPECT_EQ(all.numTreat, summary.FieldByName("NUMTREAT").AsInteger()) << account;
    EXPECT_EQ(Pence(all.treat), Pence(summary.FieldByName("TREATTOTAL").AsFloat())) << account;
    // Taken from all and not from matched: the diary statistics count every payment of the
    // account, also one without an invoice number or without a treatment. The company accounts
    // leave those out, which is why LedgerTotals returns both.
    EXPECT_EQ(all.payCount, summary.FieldByName("NUMPAYMENT").AsInteger()) << account;
    EXPECT_EQ(all.payPence, Pence(summary.FieldByName("TOTALPAYMENT"))) << account;
  }
}
