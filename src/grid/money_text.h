#pragma once
// An amount in the system's currency format, as QLocale::system().toCurrencyString writes it,
// at a fraction of its cost (that asks the system locale for its separators, sign and symbol
// on every call).

#include <QString>

namespace mirolet::grid {

QString MoneyText(double value);

}  // namespace mirolet::grid
