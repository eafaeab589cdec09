// Exact decimals from the server (an integer and a power of ten) into ten-thousandths: refused
// when they do not fit, rounded half away from zero when finer. Run under UBSan with the suite,
// so an overflow on the way would show there too.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

#include "data/value.h"

using mirolet::data::Decimal;

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();  // 9223372036854775807
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();  // -9223372036854775808

struct Case {
  std::int64_t value;
  int scale;
  std::optional<std::int64_t> units;  // none: out of range
};

void ExpectAll(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    const std::optional<Decimal> got = Decimal::FromScaled(c.value, c.scale);
    SCOPED_TRACE(::testing::Message() << c.value << " at scale " << c.scale);
    ASSERT_EQ(got.has_value(), c.units.has_value())
        << (got ? "got " + std::to_string(got->units) : std::string("got none"));
    if (got) {
      EXPECT_EQ(got->units, *c.units);
    }
  }
}

}  // namespace

TEST(DecimalScaling, ValuesThatFitAreExactAtEveryCoarserScale) {
  ExpectAll({
      {0, 0, 0},
      {1, 0, 10000},
      {-1, 0, -10000},
      {1234, -2, 123400},
      {-1234, -3, -12340},
      // Four decimals already: taken as they are, to both ends of the range.
      {kMax, -4, kMax},
      {kMin, -4, kMin},
      // The largest magnitudes that still fit after multiplying.
      {922337203685477580, -3, 9223372036854775800},
      {-922337203685477580, -3, -9223372036854775800},
      {92233720368547758, -2, 9223372036854775800},
      {-92233720368547758, -2, -9223372036854775800},
      {9223372036854775, -1, 9223372036854775000},
      {-9223372036854775, -1, -9223372036854775000},
      {922337203685477, 0, 9223372036854770000},
      {-922337203685477, 0, -9223372036854770000},
  });
}

TEST(DecimalScaling, ValuesTooLargeForFourDecimalsAreRefusedNotWrapped) {
  ExpectAll({
      {922337203685477581, -3, std::nullopt},
      {-922337203685477581, -3, std::nullopt},
      {92233720368547759, -2, std::nullopt},
      {-92233720368547759, -2, std::nullopt},
      {9223372036854776, -1, std::nullopt},
      {-9223372036854776, -1, std::nullopt},
      {922337203685478, 0, std::nullopt},
      {-922337203685478, 0, std::nullopt},
      {kMax, 0, std::nullopt},
      {kMin, 0, std::nullopt},
      {kMax, -1, std::nullopt},
      {kMin, -1, std::nullopt},
      {kMax, -3, std::nullopt},
      {kMin, -3, std::nullopt},
      // A positive scale multiplies further.
      {1, 1, 100000},
      {92233720368548, 1, std::nullopt},
  });
}

TEST(DecimalScaling, FinerScalesRoundHalfAwayFromZero) {
  ExpectAll({
      // Exactly half-way, both signs.
      {5, -5, 1},
      {-5, -5, -1},
      {15, -5, 2},
      {-15, -5, -2},
      {1234565, -6, 12346},
      {-1234565, -6, -12346},
      {50000000000000, -18, 1},
      {-50000000000000, -18, -1},
      // Just under half-way goes towards zero; just over, away.
      {4, -5, 0},
      {-4, -5, 0},
      {14, -5, 1},
      {-14, -5, -1},
      {1234549, -6, 12345},
      {-1234549, -6, -12345},
      {1234551, -6, 12346},
      {-1234551, -6, -12346},
      {49999999999999, -18, 0},
      {-49999999999999, -18, 0},
      // The ends of the range at every finer scale.
      {kMax, -5, 922337203685477581},
      {kMin, -5, -922337203685477581},
      {kMax, -6, 92233720368547758},
      {kMin, -6, -92233720368547758},
      {kMax, -8, 922337203685478},
      {kMin, -8, -922337203685478},
      {kMax, -12, 92233720369},
      {kMin, -12, -92233720369},
      {kMax, -18, 92234},
      {kMin, -18, -92234},
      // Finer than any server sends: nothing or almost nothing is left.
      {kMax, -22, 9},
      {kMin, -22, -9},
      {kMax, -23, 1},
      {kMin, -23, -1},
      {kMax, -24, 0},
      {kMin, -30, 0},
  });
}
