// The patient activity summary on hand-made rows.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "data/database.h"
#include "data/transaction.h"
#include "diarystats/activity_summary.h"
#include "mkpractice/schema.h"
#include "support/practice_fixture.h"
#include "support/practice_statements.h"
#include "support/read_committed.h"
#include "support/test_database.h"

using namespace mirolet;
using data::Query;
using mirolet::testing::TestDatabase;

namespace {

// Each account in the hand-made practice stands for one situation, and the summary's statement is
// run over them all. Dates are written relative to current_date, so the expected rows do not
// depend on the day of the run. DefineActivitySummary gives the query its SQL, and
// CalculateActivityRow is attached before the query opens so that IsOkay can be read from each
// row. The results are copied into Row values keyed by account, and the checks then look accounts
// up by number.
struct Row {
  std::string first, surname;
  int appointments, treatments, invoices, payments;
  // Whether the totals were null, which a number alone would not show: an account with nothing to
  // add up has an empty total, not a zero.
  bool treatTotalEmpty, paymentTotalEmpty;
  bool okay;
};

class ActivitySummary : public mirolet::testing::PracticeFixture<ActivitySummary> {
 public:
  static std::unique_ptr<TestDatabase> MakePractice() {
    auto made = std::make_unique<TestDatabase>("activity");
    practice::CreatePracticeSchema(made->Admin());
    int id = 0;
    // Account and date are pasted in as SQL text without quotes, so "null" and "current_date - 1"
    // reach the server as expressions. The counter gives every entry its own ACTIVITYID.
    auto diary = [&](const std::string& account, const std::string& date) {
      made->Execute("insert into DIARYTWO (ACTIVITYID, ACCOUNT, STARTDATE, SUBJECT) values (" +
                    std::to_string(++id) + ", " + account + ", " + date + ", 'x')");
    };
    diary("0", "current_date - 1");     // account 0: never listed
    diary("null", "current_date - 1");  // no account
    diary("201", "null");               // no start date: not counted
    diary("201", "current_date");       // today counts
    diary("201", "current_date - 30");
    diary("201", "current_date + 5");  // future: not counted
    diary("202", "current_date + 1");  // future only: not listed
    diary("203", "current_date - 2");  // no patient record, diary only
    diary("204", "current_date - 2");
    diary("205", "current_date - 2");
    // Account 202 has a patient record and a treatment but no diary entry up to today, so it shows
    // that those alone do not list an account. The byte E9 is an accented e in Windows-1252.
    for (const char* sql : {
             "insert into PATPER (ACCNUMBER, FIRST, SURNAME) values (201, 'Ren\xE9', 'Dupr\xE9')",
             "insert into PATPER (ACCNUMBER, FIRST, SURNAME) values (202, 'Fut', 'Ure')",
             "insert into PATPER (ACCNUMBER, FIRST, SURNAME) values (204, 'Pay', 'Only')",
             "insert into PATPER (ACCNUMBER, FIRST, SURNAME) values (205, 'Float', 'Sums')",
             // 201: treatments (one in the future), invoices and payments that agree.
             "insert into PATTREAT (TREATID, ACCNUMBER, CHARGE, INVNUMBER, TREATDATE) values (1, "
             "201, 25.5, 1, current_date + 60)",
             "insert into PATTREAT (TREATID, ACCNUMBER, CHARGE, INVNUMBER) values (2, 201, 10, 2)",
             "insert into INVOICE (INVOICEID, ACCNUMBER, INVOICETOTAL, INVNUMBER) values (1, 201, "
             "35.5, 1)",
             "insert into PAYMENT (PAYMENTID, ACCNUMBER, PAYAMOUNT, INVNUMBER) values (1, 201, "
             "35.50, 1)",
             "insert into PATTREAT (TREATID, ACCNUMBER, CHARGE, INVNUMBER) values (3, 202, 1, 3)",
             // 204: a payment and nothing else.
             "insert into PAYMENT (PAYMENTID, ACCNUMBER, PAYAMOUNT, INVNUMBER) values (2, 204, "
             "12.00, 9)",
             // 205: float sums that differ from the two-decimal payment total beyond the pennies.
             "insert into PATTREAT (TREATID, ACCNUMBER, CHARGE, INVNUMBER) values (4, 205, 0.1, 5)",
             "insert into PATTREAT (TREATID, ACCNUMBER, CHARGE, INVNUMBER) values (5, 205, 0.2, 5)",
             "insert into INVOICE (INVOICEID, ACCNUMBER, INVOICETOTAL, INVNUMBER) values (2, 205, "
             "0.3, 5)",
             "insert into PAYMENT (PAYMENTID, ACCNUMBER, PAYAMOUNT, INVNUMBER) values (3, 205, "
             "0.30, 5)",
         })
      made->Execute(sql);
    return made;
  }
};

}  // namespace

// Compares the text of the statement and runs nothing, so a rewording fails here even if it would
// return the same rows.
TEST_F(ActivitySummary, StatementIsTheElevenLinesAsGiven) {
  auto db = practice_->Connect();
  data::Transaction transaction(*db);
  Query query(*db, transaction, "IBQuery1");
  diarystats::DefineActivitySummary(query);
  EXPECT_EQ(query.SQL(), practice::kPatientActivity);
}

TEST_F(ActivitySummary, AccountsWithDiaryEntriesUpToTodayAndTheirFigures) {
  auto db = practice_->Connect();
  data::Transaction transaction(*db, mirolet::testing::kReadCommittedByHand);
  Query query(*db, transaction, "IBQuery1");
  diarystats::DefineActivitySummary(query);
  // Set before Open, so that the calculation is in place when the rows are read.
  query.OnCalcFields = diarystats::CalculateActivityRow;
  transaction.StartTransaction();
  query.Open();
  std::map<int, Row> rows;
  // The count is cast to long to match the signed index that MoveTo is given.
  for (long r = 0; r < static_cast<long>(query.RecordCount()); ++r) {
    query.MoveTo(r);
    rows[query.FieldByName("ACCOUNT").AsInteger()] = Row{
        query.FieldByName("FIRST").AsString(),       query.FieldByName("SURNAME").AsString(),
        query.FieldByName("NUMAPPT").AsInteger(),    query.FieldByName("NUMTREAT").AsInteger(),
        query.FieldByName("NUMINVOICE").AsInteger(), query.FieldByName("NUMPAYMENT").AsInteger(),
        query.FieldByName("TREATTOTAL").IsNull(),    query.FieldByName("TOTALPAYMENT").IsNull(),
        query.FieldByName("IsOkay").AsBoolean()};
  }
  // The map is ordered by account, so this list is ascending whatever order the query returns. Of
  // the accounts in the diary, 0, null and 202 must be absent.
  std::vector<int> accounts;
  for (const auto& [account, row] : rows) accounts.push_back(account);
  EXPECT_EQ(accounts, (std::vector<int>{201, 203, 204, 205}))
      << "no account 0, no null account, no future-only account";

  // Four diary entries: one without a date, today, 30 days ago and 5 days ahead, of which two
  // count. The treatments make 25.5 + 10 = 35.5, equal to the invoice and to the payment, so the
  // row is okay.
  const Row& rene = rows.at(201);
  EXPECT_EQ(rene.first, "Ren\xE9");
  EXPECT_EQ(rene.appointments, 2) << "today and the past; not the future nor the undated";
  EXPECT_EQ(rene.treatments, 2) << "a future treatment counts";
  EXPECT_EQ(rene.invoices, 1);
  EXPECT_EQ(rene.payments, 1);
  EXPECT_TRUE(rene.okay);

  // With no patient record the names read as empty strings and the account is still listed: a
  // patient record is not needed for a row.
  const Row& diaryOnly = rows.at(203);
  EXPECT_EQ(diaryOnly.first, "");
  EXPECT_EQ(diaryOnly.surname, "");
  // One check for three counts, as none of them can be negative and cancel another.
  EXPECT_EQ(diaryOnly.treatments + diaryOnly.invoices + diaryOnly.payments, 0);
  EXPECT_TRUE(diaryOnly.treatTotalEmpty);
  EXPECT_TRUE(diaryOnly.paymentTotalEmpty);
  EXPECT_TRUE(diaryOnly.okay) << "all three totals read as 0";

  // 12.00 was paid against totals that read as 0.
  EXPECT_FALSE(rows.at(204).okay) << "a payment with no invoices or treatments";
  // In doubles 0.1 + 0.2 comes to 0.30000000000000004, which is not 0.3. The row is expected not
  // to be okay, so a tolerance added to the comparison would fail here.
  EXPECT_FALSE(rows.at(205).okay) << "float sums beyond the pennies";
}
