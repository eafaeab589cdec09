// Dates as staff type them into a date cell, in the orders of the usual short date formats.
#include <gtest/gtest.h>

#include "grid/typed_date.h"

using mirolet::grid::DateOrderOf;
using mirolet::grid::ReadTypedDate;
using mirolet::grid::TypedDate;

namespace {

// A fixed "today" keeps the cases independent of the clock. It supplies the year when none is
// typed, so "5/10" is in 2026, and it is the point from which two-digit years are placed in a
// century.
const QDate kToday(2026, 12, 14);

// The locales whose short formats the cases are written for: "dd/MM/yyyy", "M/d/yy",
// "yyyy-MM-dd" and Qt's own "d MMM yyyy".
const QLocale kBritish(QLocale::English, QLocale::UnitedKingdom);
const QLocale kAmerican(QLocale::English, QLocale::UnitedStates);
const QLocale kSwedish(QLocale::Swedish, QLocale::Sweden);
const QLocale kPlain = QLocale::c();

// The locale is held by pointer to one of the constants above, which live as long as the program
// and so outlast the registered cases.
struct DateCase {
  const QLocale* locale;
  const char* typed;
  QDate expected;  // invalid: not a date
};

// googletest finds this by argument lookup and uses it to describe a failing case; otherwise it
// would print the raw bytes of the struct.
void PrintTo(const DateCase& c, std::ostream* os) {
  *os << c.locale->name().toStdString() << " \"" << c.typed << '"';
}

class TypedDates : public ::testing::TestWithParam<DateCase> {};

}  // namespace

TEST(TypedDate, OrderComesFromTheFormat) {
  EXPECT_EQ(DateOrderOf("dd/MM/yyyy"), "dMy");
  EXPECT_EQ(DateOrderOf("M/d/yy"), "Mdy");
  EXPECT_EQ(DateOrderOf("yyyy-MM-dd"), "yMd");
  // Repeated letters count once, and the quoted 'day' is literal text: its d and y must not be
  // taken for fields.
  EXPECT_EQ(DateOrderOf("d. MMMM yyyy 'day'"), "dMy");
  EXPECT_EQ(DateOrderOf("HH:mm"), "yMd") << "a format without a date reads as ISO";
}

TEST_P(TypedDates, AreReadInTheFormatsOrder) {
  const DateCase& c = GetParam();
  const TypedDate read = ReadTypedDate(QString::fromUtf8(c.typed), *c.locale, kToday);
  // An invalid expected date stands for a refusal. The kind is asserted before the date is
  // compared, since the date means something only for Kind::Date.
  if (c.expected.isValid()) {
    ASSERT_EQ(read.kind, TypedDate::Kind::Date);
    EXPECT_EQ(read.date, c.expected);
  } else {
    EXPECT_EQ(read.kind, TypedDate::Kind::NotADate) << read.date.toString().toStdString();
  }
}

// Day first, with any of the separators or none. For a today in 2026 the two-digit years run from
// 1946 to 2045: "46" is eighty years back and "45" nineteen ahead. A leading four-digit year is
// read as ISO despite the locale. Seven digits without separators, a three-digit day or year and a
// month cut to "Oc" are refused instead of guessed at, and so are the half sign and the
// Arabic-Indic five, although Unicode counts them as numeric.
INSTANTIATE_TEST_SUITE_P(
    British, TypedDates,
    ::testing::Values(
        DateCase{&kBritish, "05/10/2026", QDate(2026, 10, 5)},
        DateCase{&kBritish, "5/10/2026", QDate(2026, 10, 5)},
        DateCase{&kBritish, "05102026", QDate(2026, 10, 5)},
        DateCase{&kBritish, "5/10/26", QDate(2026, 10, 5)},
        DateCase{&kBritish, "051026", QDate(2026, 10, 5)},
        DateCase{&kBritish, " 5-10-2026 ", QDate(2026, 10, 5)},
        DateCase{&kBritish, "5.10.2026", QDate(2026, 10, 5)},
        DateCase{&kBritish, "2026-10-05", QDate(2026, 10, 5)},
        DateCase{&kBritish, "5/10", QDate(2026, 10, 5)},
        DateCase{&kBritish, "29/02/2028", QDate(2028, 2, 29)},
        DateCase{&kBritish, "1/1/46", QDate(1946, 1, 1)},
        DateCase{&kBritish, "1/1/45", QDate(2045, 1, 1)},
        DateCase{&kBritish, "31/02/2026", QDate()}, DateCase{&kBritish, "29/02/2026", QDate()},
        DateCase{&kBritish, "5/13/2026", QDate()}, DateCase{&kBritish, "0/10/2026", QDate()},
        DateCase{&kBritish, "005/10/2026", QDate()}, DateCase{&kBritish, "5/10/202", QDate()},
        DateCase{&kBritish, "5102026", QDate()}, DateCase{&kBritish, "5/10/2026/1", QDate()},
        DateCase{&kBritish, "tomorrow", QDate()},
        DateCase{&kBritish, "5 Oct 2026", QDate(2026, 10, 5)},
        DateCase{&kBritish, "5 october 26", QDate(2026, 10, 5)},
        DateCase{&kBritish, "5-Sept-2026", QDate(2026, 9, 5)},
        DateCase{&kBritish, "5 Oc 2026", QDate()}, DateCase{&kBritish, "5 Oct Nov 2026", QDate()},
        DateCase{&kBritish, "'; drop table DIARYTWO; --", QDate()},
        DateCase{&kBritish, "\u00BD/10/2026", QDate()},
        DateCase{&kBritish, "\u0665/10/2026", QDate()}, DateCase{&kBritish, "/", QDate()}));

// The same digits mean another day here: "10/5/26" is 5 October. "13/5/26" is refused because
// there is no month 13; the fields are not swapped to rescue it.
INSTANTIATE_TEST_SUITE_P(American, TypedDates,
                         ::testing::Values(DateCase{&kAmerican, "10/5/26", QDate(2026, 10, 5)},
                                           DateCase{&kAmerican, "10/05/2026", QDate(2026, 10, 5)},
                                           DateCase{&kAmerican, "10052026", QDate(2026, 10, 5)},
                                           DateCase{&kAmerican, "10/5", QDate(2026, 10, 5)},
                                           DateCase{&kAmerican, "2026-10-05", QDate(2026, 10, 5)},
                                           DateCase{&kAmerican, "13/5/26", QDate()}));

// With the year first, "26-10-05" gives 2026 and not the 26th. "2026-02-30" has the right shape
// but names no day, so it is refused instead of rolling over into March.
INSTANTIATE_TEST_SUITE_P(Iso, TypedDates,
                         ::testing::Values(DateCase{&kSwedish, "2026-10-05", QDate(2026, 10, 5)},
                                           DateCase{&kSwedish, "20261005", QDate(2026, 10, 5)},
                                           DateCase{&kSwedish, "26-10-05", QDate(2026, 10, 5)},
                                           DateCase{&kSwedish, "2026-02-30", QDate()}));

// The format names its month in letters, yet its order also governs dates typed in digits:
// "6/5/2024" and "06052024" are both 6 May. A month name may also come without a year, which is
// then taken from today.
INSTANTIATE_TEST_SUITE_P(QtsOwn, TypedDates,
                         ::testing::Values(DateCase{&kPlain, "6 May 2024", QDate(2024, 5, 6)},
                                           DateCase{&kPlain, "6 may", QDate(2026, 5, 6)},
                                           DateCase{&kPlain, "6/5/2024", QDate(2024, 5, 6)},
                                           DateCase{&kPlain, "06052024", QDate(2024, 5, 6)},
                                           DateCase{&kPlain, "31 Apr 2024", QDate()}));

// The formats come from the locale data inside Qt. If a Qt release changes one, the cases above
// may fail for that reason alone, and this test then shows the cause.
TEST(TypedDate, TheLocalesAreTheOnesTheCasesAreWrittenFor) {
  EXPECT_EQ(kBritish.dateFormat(QLocale::ShortFormat), "dd/MM/yyyy");
  EXPECT_EQ(kAmerican.dateFormat(QLocale::ShortFormat), "M/d/yy");
  EXPECT_EQ(kSwedish.dateFormat(QLocale::ShortFormat), "yyyy-MM-dd");
  EXPECT_EQ(kPlain.dateFormat(QLocale::ShortFormat), "d MMM yyyy");
}

TEST(TypedDate, BlankIsEmpty) {
  // Blank input has a kind of its own, so a caller can tell a cleared cell from a mistyped date.
  for (const char* blank : {"", " ", "\t "})
    EXPECT_EQ(ReadTypedDate(blank, kBritish, kToday).kind, TypedDate::Kind::Empty) << blank;
}
