// Footer texts written through their patterns.
#include <gtest/gtest.h>

#include <cmath>

#include "figures/footer_format.h"

using namespace mirolet::figures;
using mirolet::data::Decimal;

namespace {

struct Case {
  const char* pattern;
  SummaryValue value;
  const char* separator;
  const char* expected;
};

}  // namespace

TEST(FooterFormat, Table) {
  const Case cases[] = {
      // Counts.
      {"Count = 0", std::int64_t{0}, ".", "Count = 0"},
      {"Count = 0", std::int64_t{1234567}, ".", "Count = 1234567"},
      // A sum over nothing is an empty cell, whatever the pattern.
      {"Total = £0.00", std::monostate{}, ".", ""},
      {"Count = 0", std::monostate{}, ".", ""},
      // Exact decimals: rounded half away from zero, never through a double.
      {"Total = £0.00", Decimal{123400}, ".", "Total = £12.34"},
      {"Total = £0.00", Decimal{123450}, ".", "Total = £12.35"},
      {"Total = £0.00", Decimal{123449}, ".", "Total = £12.34"},
      {"Total = £0.00", Decimal{0}, ".", "Total = £0.00"},
      {"Total = £0.00", Decimal{99999}, ".", "Total = £10.00"},
      {"Total = £0.00", Decimal{-123450}, ".", "-Total = £12.35"},
      {"Total = £0.00", Decimal{5000}, ".", "Total = £0.50"},
      // Doubles: 15 significant digits first, so binary fractions read as their decimals.
      {"Total = £0.00", 0.1 + 0.2, ".", "Total = £0.30"},
      {"Total = £0.00", 2.675, ".", "Total = £2.68"},
      {"Total = £0.00", 1234567.891, ".", "Total = £1234567.89"},
      {"Total = £0.00", 1e15, ".", "Total = £1000000000000000.00"},
      {"Total = £0.00", 0.004, ".", "Total = £0.00"},
      {"Total = £0.00", 0.005, ".", "Total = £0.01"},
      {"Total = £0.00", 9.995, ".", "Total = £10.00"},
      // The minus sign goes before the label.
      {"Balance = £0.00", -12.5, ".", "-Balance = £12.50"},
      {"Balance = £0.00", -0.01, ".", "-Balance = £0.01"},
      // A value that rounds to nothing has no sign.
      {"Balance = £0.00", -1.8e-12, ".", "Balance = £0.00"},
      {"Balance = £0.00", -0.0, ".", "Balance = £0.00"},
      // The system's decimal separator; never a thousands separator.
      {"Total = £0.00", 1234.5, ",", "Total = £1234,50"},
      // "0" rounds to a whole number.
      {"Count = 0", 2.5, ".", "Count = 3"},
      {"Count = 0", -2.5, ".", "-Count = 3"},
      {"Count = 0", Decimal{24999}, ".", "Count = 2"},
      // Optional digits and text after the number.
      {"#.## left", 0.5, ".", ".5 left"},
      {"0.0# kg", 1.0, ".", "1.0 kg"},
      {"0.0# kg", 1.234, ".", "1.23 kg"},
      // Nothing to replace: the pattern alone.
      {"Total", 3.0, ".", "Total"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatFooter(QString::fromUtf8(c.pattern), c.value, QString::fromUtf8(c.separator)),
              QString::fromUtf8(c.expected))
        << c.pattern << " -> " << c.expected;
}

TEST(FooterFormat, NotANumberIsWrittenPlainly) {
  EXPECT_EQ(FormatFooter("Total = 0.00", std::nan(""), "."), "NAN");
  EXPECT_EQ(FormatFooter("Total = 0.00", -INFINITY, "."), "-INF");
}

// The number behind a footer's text, as a workbook caches it: the figure rounded as the text
// rounds it, as the nearest double (compared exactly, so a binary tail left over fails).
TEST(FooterFormat, RoundedFigureIsTheNumberTheTextShows) {
  struct Figure {
    SummaryValue value;
    int decimals;
    double expected;
  };
  const Figure figures[] = {
      {0.1 + 0.2, 2, 0.3},
      {5.1499999999999995, 2, 5.15},
      {-3.0499999999999994, 2, -3.05},
      {-39.99999999999997, 2, -40.0},
      {2.675, 2, 2.68},  // as the text: 15 significant digits first
      {0.005, 2, 0.01},
      {-0.005, 2, -0.01},
      {9.995, 2, 10.0},
      {1234567.891, 2, 1234567.89},
      {Decimal{123450}, 2, 12.35},  // exact decimals, halves away from zero
      {Decimal{-123450}, 2, -12.35},
      {Decimal{-14000}, 2, -1.4},
      {std::int64_t{-397}, 2, -397.0},
      {2.5, 0, 3.0},
      {std::monostate{}, 2, 0.0},  // no value
  };
  for (const Figure& f : figures) {
    const double figure = RoundedFigure(f.value, f.decimals);
    EXPECT_EQ(figure, f.expected) << FormatFooter("0.00", f.value, ".").toStdString();
  }
  // Rounded to nothing: no sign, as the text has none.
  EXPECT_FALSE(std::signbit(RoundedFigure(-1.8e-12, 2)));
  EXPECT_EQ(RoundedFigure(INFINITY, 2), INFINITY);
}
