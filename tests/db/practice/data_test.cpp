// The made-up practice: the same seed gives the same rows, and the rows have the shape of a
// real practice, odd cases included.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "mkpractice/generator.h"
#include "mkpractice/sample_text.h"
#include "practice_rows.h"
#include "support/generated_practice.h"
#include "support/practice_fixture.h"
#include "support/practice_statements.h"
#include "support/test_database.h"

namespace mirolet::practice {
namespace {

using testing::Row;
using testing::SelectCount;
using testing::SelectRows;

// The bounds below are worked out or tuned for this size: the 9 companies, for one, are 300 / 50 +
// 3. A change here means going over the literal numbers in the tests too.
constexpr int kPatients = 300;

// Options not set here keep their defaults. The day is passed in rather than read here, so that
// practices built on either side of midnight can still be compared.
std::unique_ptr<testing::TestDatabase> PracticeOfSeed(unsigned seed, data::Date today) {
  PracticeOptions options;
  options.patients = kPatients;
  options.seed = seed;
  options.today = today;
  return testing::MakeGeneratedPractice("practice-data", options);
}

// Enough of a practice to tell two apart: totals and the first rows of every table.
std::vector<std::vector<Row>> Fingerprint(data::Database& db) {
  // Tests pick parts out by position: 0 is the treatment totals and 4 the first patients, so a new
  // select belongs at the end. The selects that list rows are ordered by a number or key column,
  // so that equal practices do not differ merely in the order the server reads them.
  return {
      SelectRows(db, "select count(*), sum(charge), max(treatid) from pattreat"),
      SelectRows(db, "select count(*), sum(payamount) from payment"),
      SelectRows(db, "select count(*), sum(invoicetotal), max(invnumber) from invoice"),
      SelectRows(db,
                 "select count(*), sum(octet_length(subject)), max(activityid), "
                 "sum(startdate - date '2000-01-01') from diarytwo"),
      SelectRows(db, "select first 40 * from patper order by accnumber"),
      SelectRows(db, "select * from healthco order by comnumber"),
      SelectRows(db, "select first 40 * from payment order by paymentid"),
      SelectRows(db,
                 "select first 40 activityid, account, subject, startdate, starttime, "
                 "endtime, createdon from diarytwo order by activityid"),
  };
}

class PracticeData : public testing::PracticeFixture<PracticeData> {
 public:
  // The day is kept before the rows are made from it, and the tests go on using that same day even
  // if midnight passes during the run.
  static std::unique_ptr<testing::TestDatabase> MakePractice() {
    today_ = LocalToday();
    return PracticeOfSeed(7, today_);
  }

 protected:
  static std::int64_t Count(const std::string& sql) { return SelectCount(db(), sql); }
  static data::Database& db() { return practice_->Admin(); }
  // The day the practice was made, as a date literal to paste into a where clause. Month and day
  // are padded to two digits, so the fifth of March ends in 03-05.
  static std::string Today() {
    int y = 0, m = 0, d = 0;
    today_.ToYmd(y, m, d);
    char text[32];
    std::snprintf(text, sizeof text, "date '%04d-%02d-%02d'", y, m, d);
    return text;
  }

  // Static because MakePractice, which sets it, is static and has no test object to keep it in.
  static inline data::Date today_{};
};

TEST_F(PracticeData, SameSeedGivesTheSamePracticeAndAnotherSeedAnother) {
  // Both are built for the fixture's own day, so the seed is the only option in which the second
  // differs.
  const auto again = PracticeOfSeed(7, today_);
  const auto other = PracticeOfSeed(8, today_);
  const auto mine = Fingerprint(db());
  EXPECT_EQ(Fingerprint(again->Admin()), mine);
  const auto theirs = Fingerprint(other->Admin());
  // Only the treatment totals and the patients must differ between seeds; the other parts are left
  // free to coincide.
  EXPECT_NE(theirs[0], mine[0]);
  EXPECT_NE(theirs[4], mine[4]);
}

TEST_F(PracticeData, TablesHoldTheExpectedNumbersOfRows) {
  EXPECT_EQ(Count("select count(*) from healthco"), 9);  // patients / 50 + 3, at least 5
  EXPECT_EQ(Count("select count(*) from patper"), kPatients);
  // Averages per patient, divided as doubles to keep the fraction. With 300 patients, between 8.5
  // and 11.5 means 2551 to 3449 treatments.
  const double treatments = Count("select count(*) from pattreat") / double(kPatients);
  const double payments = Count("select count(*) from payment") / double(kPatients);
  const double invoices = Count("select count(*) from invoice") / double(kPatients);
  const double diary = Count("select count(*) from diarytwo") / double(kPatients);
  EXPECT_GT(treatments, 8.5);
  EXPECT_LT(treatments, 11.5);
  EXPECT_GT(payments, 6.5);
  EXPECT_LT(payments, 9.5);
  EXPECT_GT(invoices, 4.0);
  EXPECT_LT(invoices, 6.0);
  EXPECT_GT(diary, 8.5);
  EXPECT_LT(diary, 11.5);
}

TEST_F(PracticeData, PatientsWithAndWithoutACompany) {
  // This count and the two below split the patients into three groups without overlap: a number
  // with a company row, no number, and a number that leads nowhere. A null number equals nothing,
  // so exists leaves those patients out here.
  const std::int64_t withCompany = Count(
      "select count(*) from patper p where exists "
      "(select 1 from healthco h where h.comnumber = p.comnumber)");
  EXPECT_GT(withCompany, kPatients / 2);
  EXPECT_GT(Count("select count(*) from patper where comnumber is null"), 0);
  // A company number with no HEALTHCO row.
  EXPECT_GT(Count("select count(*) from patper p where p.comnumber is not null and not exists "
                  "(select 1 from healthco h where h.comnumber = p.comnumber)"),
            0);
}

TEST_F(PracticeData, DiaryEntriesOfEveryKind) {
  const std::string today = Today();
  // The conditions may overlap, since each needs just one matching row. Where one says account <>
  // 0 it drops entries without an account as well, because a comparison with null is not true. The
  // 257 bytes are the full width of SUBJECT.
  const struct {
    const char* what;
    std::string where;
  } kinds[] = {
      {"past", "startdate < " + today},
      {"today", "startdate = " + today},
      {"future", "startdate > " + today},
      {"no start date", "startdate is null"},
      {"account 0", "account = 0"},
      {"no account", "account is null"},
      {"account without a patient",
       "account <> 0 and not exists (select 1 from patper where accnumber = account)"},
      {"a patient's, today", "account <> 0 and startdate = " + today},
      {"a patient's, in the future", "account <> 0 and startdate > " + today},
      {"a subject that fills its column", "octet_length(subject) = 257"},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.what);
    EXPECT_GT(Count("select count(*) from diarytwo where " + kind.where), 0);
  }
  // Most entries are a patient's appointments in the past.
  EXPECT_GT(Count("select count(*) from diarytwo where account <> 0 and startdate < " + today),
            Count("select count(*) from diarytwo") / 2);
}

TEST_F(PracticeData, PaymentsMostlyMatchATreatmentInvoiceOfTheirAccount) {
  const std::int64_t all = Count("select count(*) from payment");
  // A payment counts as matched only if account and invoice number agree on the same treatment.
  // One without an invoice number is unmatched, as null equals nothing, and so is one that names
  // another account's invoice.
  const std::int64_t unmatched = Count(
      "select count(*) from payment p where not exists (select 1 from pattreat t where "
      "t.accnumber = p.accnumber and t.invnumber = p.invnumber)");
  EXPECT_GT(unmatched, 0);
  // At least one but under a tenth: of 2400 payments, fewer than 240 may be unmatched.
  EXPECT_LT(unmatched, all / 10);
  // Treatments not invoiced yet.
  EXPECT_GT(Count("select count(*) from pattreat where invnumber is null"), 0);
}

TEST_F(PracticeData, SomeInvoicesArePaidInFullSomeOverSomeUnder) {
  // Refers to the outer invoice as i, so it works only in a select that gives INVOICE that alias.
  // Without any payment the sum is null, not 0: such invoices fall out of the three comparisons
  // below and are found by the last check alone.
  const std::string paid =
      "(select sum(p.payamount) from payment p where p.accnumber = i.accnumber and "
      "p.invnumber = i.invnumber)";
  // INVOICETOTAL is a double and may miss the exact decimal by a hair. Times 100 and cast to a
  // whole number, both sides can be compared for equality.
  const std::string pence = "cast(i.invoicetotal * 100 as bigint)";
  EXPECT_GT(
      Count("select count(*) from invoice i where cast(" + paid + " * 100 as bigint) = " + pence),
      Count("select count(*) from invoice") / 2);
  // Half a penny of margin keeps rounding noise in the double from counting as a difference, while
  // a real one of 0.01 still does.
  EXPECT_GT(Count("select count(*) from invoice i where " + paid + " > i.invoicetotal + 0.005"), 0);
  EXPECT_GT(Count("select count(*) from invoice i where " + paid + " < i.invoicetotal - 0.005"), 0);
  EXPECT_GT(Count("select count(*) from invoice i where " + paid + " is null"), 0);
}

// Text goes in and comes out as the practice product's Windows-1252 bytes.
TEST_F(PracticeData, WindowsTextSurvivesTheRoundTrip) {
  const SampleText& text = Samples();
  // Both lists go into one set, so a name is accepted whichever list it came from, but only if its
  // bytes are exactly those of the sample.
  std::set<std::string> firstNames(text.femaleFirst.begin(), text.femaleFirst.end());
  firstNames.insert(text.maleFirst.begin(), text.maleFirst.end());
  bool accented = false;
  for (const Row& row : SelectRows(db(), "select distinct first from patper")) {
    const std::string& first = std::get<std::string>(row[0]);
    EXPECT_TRUE(firstNames.count(first)) << first;
    accented = accented || first.find('\xE9') != std::string::npos;  // é
  }
  // Without at least one accented name the loop above would have compared plain ASCII only, which
  // looks the same in Windows-1252 and UTF-8 and would prove nothing.
  EXPECT_TRUE(accented);
  // The hex literal gives the byte itself, so the search does not depend on the encoding of this
  // source file.
  EXPECT_GT(Count("select count(*) from diarytwo where position(x'A3' in subject) > 0"), 0);  // £
  EXPECT_GT(Count("select count(*) from pattreat where position(x'A3' in description) > 0"), 0);
  // Nothing was turned into UTF-8 on the way (é would be C3 A9).
  EXPECT_EQ(Count("select count(*) from patper where position(x'C3A9' in first) > 0"), 0);
}

// The diary statistics summary over the practice: one row an account with entries up to
// today, never account 0, and a deleted patient listed without a name.
TEST_F(PracticeData, PatientActivitySummaryCountsWhatTheDiaryHolds) {
  const auto rows = SelectRows(db(), kPatientActivity);
  // Guards the loop below, which would pass over an empty result without checking anything.
  ASSERT_GT(rows.size(), static_cast<std::size_t>(kPatients / 2));
  std::int64_t appointments = 0;
  bool unnamed = false;
  for (const Row& row : rows) {
    // Columns are read by position: 0 is the account, 1 the name and 3 the number of appointments.
    // A change to the order of the select list in kPatientActivity has to be followed here.
    EXPECT_NE(std::get<std::int64_t>(row[0]), 0);
    unnamed = unnamed || data::IsNull(row[1]);
    appointments += std::get<std::int64_t>(row[3]);
  }
  EXPECT_TRUE(unnamed);
  // The sum over all accounts must equal the diary's own count, so a join that lost entries or
  // counted them twice would show.
  EXPECT_EQ(appointments, Count("select count(*) from diarytwo where account <> 0 and "
                                "startdate <= current_date"));
}

}  // namespace
}  // namespace mirolet::practice
