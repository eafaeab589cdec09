#pragma once
// Footer texts: a summary value written through a pattern such as "Total = £0.00".
//
// - no value (a sum over no rows): empty text;
// - the run of digit placeholders ("0", "0.00"; "#" is an optional digit) takes the value
//   rounded half away from zero to the pattern's decimals, with the given decimal separator
//   and no thousands separator;
// - every other character stands as it is, the pound sign included;
// - a negative value puts its minus sign at the very front, before the label. A value that
//   rounds to zero shows no sign.
// Doubles are first taken to 15 significant digits, so that a sum such as 0.1 + 0.2 reads 0.30.

#include <QString>

#include "figures/summary.h"

namespace mirolet::figures {

// Where a pattern's run of placeholders ([0#]+, then "." and [0#]*) stands: [start, end), with
// its zeros before the point and the places after it; start is the pattern's size when it has
// none.
struct FooterPlaceholders {
  qsizetype start = 0;
  qsizetype end = 0;
  int wholeZeros = 0;
  int fractionZeros = 0;  // up to the last "0" after the point
  int fractionPlaces = 0;
};
FooterPlaceholders FindFooterPlaceholders(const QString& pattern);

QString FormatFooter(const QString& pattern, const SummaryValue& value,
                     const QString& decimalSeparator);

// The same with the system locale's decimal separator.
QString FormatFooter(const QString& pattern, const SummaryValue& value);

// The number a footer's text shows for a value at `decimals` places, as the nearest double:
// rounded as the text is, so that a sum of doubles that came to 40.599999999999994 is 40.6 at
// two places. No value is 0; a double that is not finite stays as it is.
double RoundedFigure(const SummaryValue& value, int decimals);

}  // namespace mirolet::figures
