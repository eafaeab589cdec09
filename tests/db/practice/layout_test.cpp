// The two layouts of the made-up practice: the same records, written in date order across all
// patients (realistic) or one patient after another (grouped).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "mkpractice/generator.h"
#include "practice_rows.h"
#include "support/generated_practice.h"
#include "support/practice_fixture.h"
#include "support/test_database.h"

namespace mirolet::practice {
namespace {

using testing::Row;
using testing::SelectCount;
using testing::SelectRows;

constexpr int kPatients = 300;

std::unique_ptr<testing::TestDatabase> PracticeInLayout(Layout layout, data::Date today) {
  PracticeOptions options;
  options.patients = kPatients;
  options.seed = 11;
  options.today = today;
  options.layout = layout;
  return testing::MakeGeneratedPractice("practice-layout", options);
}

// One practice in both layouts.
struct BothLayouts {
  std::unique_ptr<testing::TestDatabase> realistic;
  std::unique_ptr<testing::TestDatabase> grouped;
};

std::string DateLiteral(data::Date d) {
  int y = 0, m = 0, day = 0;
  d.ToYmd(y, m, day);
  char text[32];
  std::snprintf(text, sizeof text, "date '%04d-%02d-%02d'", y, m, day);
  return text;
}

// Each table read in its natural order (no index, no sort: the order of its pages), with the
// day a practice would have saved each row and the row's account.
struct TableOrder {
  const char* table;
  std::string entered;  // an expression; today's bookings of later days count as today
  const char* account;
};

std::vector<TableOrder> Tables(const std::string& today) {
  auto Entered = [&](const std::string& day) { return "minvalue(" + day + ", " + today + ")"; };
  return {
      {"PATTREAT", Entered("treatdate"), "accnumber"},
      {"PAYMENT", Entered("paydate"), "accnumber"},
      {"INVOICE", Entered("invdate"), "accnumber"},
      {"DIARYTWO", Entered("cast(createdon as date)"), "account"},
  };
}

// How many rows stand before a row of an earlier day, and before a row of a lower account,
// reading the table in its natural order.
struct Disorder {
  std::int64_t rows = 0, laterDayFirst = 0, higherAccountFirst = 0;
};

Disorder Measure(data::Database& db, const TableOrder& t) {
  const std::vector<Row> rows =
      SelectRows(db, "select " + t.entered + ", coalesce(" + t.account + ", 0) from " + t.table);
  Disorder d;
  d.rows = static_cast<std::int64_t>(rows.size());
  for (std::size_t i = 1; i < rows.size(); ++i) {
    if (std::get<data::Date>(rows[i][0]) < std::get<data::Date>(rows[i - 1][0])) ++d.laterDayFirst;
    if (std::get<std::int64_t>(rows[i][1]) < std::get<std::int64_t>(rows[i - 1][1]))
      ++d.higherAccountFirst;
  }
  return d;
}

class PracticeLayouts : public testing::PracticeFixture<PracticeLayouts, BothLayouts> {
 public:
  static std::unique_ptr<BothLayouts> MakePractice() {
    today_ = LocalToday();
    auto both = std::make_unique<BothLayouts>();
    both->realistic = PracticeInLayout(Layout::Realistic, today_);
    both->grouped = PracticeInLayout(Layout::Grouped, today_);
    return both;
  }

 protected:
  static data::Database& Realistic() { return practice_->realistic->Admin(); }
  static data::Database& Grouped() { return practice_->grouped->Admin(); }

  static inline data::Date today_{};
};

TEST_F(PracticeLayouts, RealisticWritesEveryTableInDateOrderAcrossPatients) {
  for (const TableOrder& t : Tables(DateLiteral(today_))) {
    SCOPED_TRACE(t.table);
    const Disorder d = Measure(Realistic(), t);
    ASSERT_GT(d.rows, 1000);
    EXPECT_EQ(d.laterDayFirst, 0);
    // One patient's records are scattered: the account changes back and forth all along.
    EXPECT_GT(d.higherAccountFirst, d.rows / 4);
  }
  // Invoices are numbered in the order they were raised, and keys in the order rows were saved.
  for (const char* sql : {
           "select count(*) from invoice a join invoice b on b.invnumber > a.invnumber "
           "and b.invdate < a.invdate and a.invdate <= current_date",
           "select count(*) from pattreat a join pattreat b on b.treatid = a.treatid + 1 "
           "and b.treatdate < a.treatdate and b.treatdate < current_date",
       }) {
    SCOPED_TRACE(sql);
    EXPECT_EQ(SelectCount(Realistic(), sql), 0);
  }
}

TEST_F(PracticeLayouts, GroupedWritesOnePatientAfterAnother) {
  for (const TableOrder& t : Tables(DateLiteral(today_))) {
    if (std::string(t.table) == "DIARYTWO") continue;  // the practice's own entries come between
    SCOPED_TRACE(t.table);
    const Disorder d = Measure(Grouped(), t);
    ASSERT_GT(d.rows, 1000);
    EXPECT_EQ(d.higherAccountFirst, 0);
    EXPECT_GT(d.laterDayFirst, d.rows / 10);
  }
}

// Invoice numbers and keys follow the order of writing; everything else is the same.
TEST_F(PracticeLayouts, BothLayoutsHoldTheSameRecords) {
  for (const char* sql : {
           "select * from healthco order by comnumber",
           "select * from patper order by accnumber",
           "select accnumber, treatdate, itemcode, description, charge, invnumber is null "
           "from pattreat order by 1, 2, 3, 4, 5, 6",
           "select accnumber, paydate, payamount, paymethod, invnumber is null, "
           "invnumber = 0 from payment order by 1, 2, 3, 4, 5, 6",
           "select accnumber, invdate, invoicetotal from invoice order by 1, 2, 3",
           // Payments against an invoice of their own account, of another's, of none.
           "select p.accnumber, p.paydate, p.payamount, i.accnumber from payment p "
           "left join invoice i on i.invnumber = p.invnumber order by 1, 2, 3, 4",
           "select t.accnumber, t.treatdate, t.charge, i.invdate from pattreat t "
           "left join invoice i on i.invnumber = t.invnumber order by 1, 2, 3, 4",
           "select account, subject, startdate, starttime, createdon, contact from diarytwo "
           "order by 1, 2, 3, 4, 5, 6",
       }) {
    SCOPED_TRACE(sql);
    const std::vector<Row> realistic = SelectRows(Realistic(), sql);
    EXPECT_FALSE(realistic.empty());
    EXPECT_EQ(realistic, SelectRows(Grouped(), sql));
  }
}

// Some patients come once, some very often, and the later years are the busier ones.
TEST_F(PracticeLayouts, APracticeGrowsAndItsPatientsComeMoreOrLessOften) {
  const std::string perAccount =
      "(select count(*) from pattreat t where t.accnumber = p.accnumber)";
  EXPECT_GT(SelectCount(Realistic(), "select count(*) from patper p where " + perAccount + " = 1"),
            kPatients / 20);
  EXPECT_GT(
      SelectCount(Realistic(), "select count(*) from patper p where " + perAccount + " >= 30"),
      kPatients / 50);
  const std::string today = DateLiteral(today_);
  const std::int64_t lastYear =
      SelectCount(Realistic(), "select count(*) from pattreat where treatdate between " + today +
                                   " - 365 and " + today);
  const std::int64_t sixthYearBack =
      SelectCount(Realistic(), "select count(*) from pattreat where treatdate between " + today +
                                   " - 6 * 365 and " + today + " - 5 * 365");
  EXPECT_GT(lastYear, 2 * sixthYearBack);
  // Accounts are numbered in the order patients registered.
  EXPECT_EQ(SelectCount(Realistic(),
                        "select count(*) from patper a join patper b on "
                        "b.accnumber > a.accnumber and b.regdate < a.regdate"),
            0);
}

}  // namespace
}  // namespace mirolet::practice
