#pragma once
// A date as staff type it into a date cell: in the order of the locale's short date format
// (day, month, year for "dd/MM/yyyy"), with any separators or none, the month in digits or by
// its name. No window: the rules are plain functions over the text.

#include <QDate>
#include <QLocale>
#include <QString>

namespace mirolet::grid {

// The order of the three parts in a date format: 'd', 'M' and 'y' in the order they come.
// A format that lacks one of them gives the ISO order, "yMd".
QString DateOrderOf(const QString& format);

struct TypedDate {
  enum class Kind { Empty, Date, NotADate };
  Kind kind = Kind::Empty;
  QDate date;  // valid when kind is Date
};

// Reads a whole typed date, in the order of the locale's short date format:
// - three parts with separators between them ("05/10/2026", "5/10/26", "5.10.2026",
//   "5 Oct 2026"; a first part of four digits is always a year, then month, day);
// - two parts: day and month of this year;
// - digits alone: eight as two, two and four ("05102026") in the format's order, six as two,
//   two and two;
// - a month by name: the locale's long or short name, or the first three letters or more of
//   the long one, in any letter case;
// - a two-digit year is the one of that century nearest to today: at most 80 years back or
//   19 ahead.
// Blank text is Empty. Anything else, or a date that cannot be (31/02/2026), is NotADate.
TypedDate ReadTypedDate(const QString& text, const QLocale& locale, const QDate& today);

}  // namespace mirolet::grid
