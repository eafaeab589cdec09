// Amounts in the system's currency format, written without asking the locale each time.
#include <gtest/gtest.h>

#include <QLocale>

#include <cmath>
#include <random>

#include "grid/money_text.h"

using namespace mirolet::grid;

TEST(MoneyText, WritesEveryAmountAsTheSystemLocaleDoes) {
  const QLocale system = QLocale::system();
  // Exact halves (0.125, 2.5), amounts just either side of one, sums of cents that are not
  // cents, amounts that round to zero from below, negative zero, large and non-finite ones.
  const double amounts[] = {
      0,         -0.0,    0.01,   -0.01,      0.005,     -0.005,  0.125,           -0.125,
      0.375,     2.5,     2.675,  1.005,      0.1 + 0.2, 1111.11, -1234567.89,     999999.995,
      0.0049,    -0.0049, -0.004, 1e14 + 0.5, 1e15,      -1e16,   123456789012.34, INFINITY,
      -INFINITY, NAN};
  for (const double amount : amounts)
    EXPECT_EQ(MoneyText(amount), system.toCurrencyString(amount)) << amount;
  std::mt19937_64 random(15);
  std::uniform_int_distribution<long long> cents(-100'000'000, 100'000'000);
  for (int i = 0; i < 20000; ++i) {
    // Cents as the server gives them, and their differences and sums as doubles.
    const double a = static_cast<double>(cents(random)) / 100;
    const double b = static_cast<double>(cents(random)) / 100;
    for (const double amount : {a, a - b, a + b, a / 8})
      ASSERT_EQ(MoneyText(amount), system.toCurrencyString(amount)) << amount;
  }
}
