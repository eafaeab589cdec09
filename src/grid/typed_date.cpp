#include "grid/typed_date.h"

#include <QStringList>

#include <array>
#include <optional>

namespace mirolet::grid {

namespace {

constexpr int kYearsBack = 80;  // a two-digit year lies within 80 years back, 19 ahead
constexpr qsizetype kShortestMonthPrefix = 3;

bool IsDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}

// A separator: blanks, and the punctuation dates are written with.
bool IsSeparator(QChar c) {
  return c.isSpace() || c == u'/' || c == u'.' || c == u'-' || c == u',' || c == u'\\';
}

// The text's parts: runs of digits and runs of letters. Nullopt when it holds anything else.
std::optional<QStringList> PartsOf(const QString& text) {
  QStringList parts;
  QString part;
  const auto end = [&] {
    if (!part.isEmpty()) parts << part;
    part.clear();
  };
  for (const QChar c : text) {
    if (IsDigit(c) || c.isLetter()) {
      if (!part.isEmpty() && IsDigit(part.back()) != IsDigit(c)) end();
      part += c;
    } else if (IsSeparator(c)) {
      end();
    } else {
      return std::nullopt;
    }
  }
  end();
  return parts;
}

// The month a name stands for (1 to 12), or 0.
int MonthNamed(const QString& name, const QLocale& locale) {
  const QString typed = name.toCaseFolded();
  for (int month = 1; month <= 12; ++month) {
    const QString full = locale.monthName(month, QLocale::LongFormat).toCaseFolded();
    QString brief = locale.monthName(month, QLocale::ShortFormat).toCaseFolded();
    if (brief.endsWith(u'.')) brief.chop(1);
    if (typed == full || typed == brief ||
        (typed.size() >= kShortestMonthPrefix && full.startsWith(typed)))
      return month;
  }
  return 0;
}

int FullYear(const QString& digits, const QDate& today) {
  const int year = digits.toInt();
  if (digits.size() > 2) return year;
  const int earliest = today.year() - kYearsBack;
  int full = earliest - earliest % 100 + year;
  if (full < earliest) full += 100;
  return full;
}

// Splits digits typed without separators into day, month and year in the format's order.
std::optional<QStringList> SplitDigits(const QString& digits, const QString& order) {
  const qsizetype yearWidth = digits.size() == 8 ? 4 : digits.size() == 6 ? 2 : 0;
  if (yearWidth == 0) return std::nullopt;
  QStringList parts;
  qsizetype at = 0;
  for (const QChar part : order) {
    const qsizetype width = part == u'y' ? yearWidth : 2;
    parts << digits.mid(at, width);
    at += width;
  }
  return parts;
}

}  // namespace

QString DateOrderOf(const QString& format) {
  QString order;
  bool quoted = false;
  for (const QChar c : format) {
    if (c == u'\'') quoted = !quoted;
    if (quoted) continue;
    if ((c == u'd' || c == u'M' || c == u'y') && !order.contains(c)) order += c;
  }
  return order.size() == 3 ? order : QStringLiteral("yMd");
}

TypedDate ReadTypedDate(const QString& text, const QLocale& locale, const QDate& today) {
  if (text.trimmed().isEmpty()) return {};
  const TypedDate notADate{TypedDate::Kind::NotADate, {}};
  std::optional<QStringList> parts = PartsOf(text);
  if (!parts || parts->isEmpty()) return notADate;
  QString order = DateOrderOf(locale.dateFormat(QLocale::ShortFormat));
  // A month by name stands wherever it is typed; the digits fill the other parts in order.
  int namedMonth = 0;
  for (qsizetype i = 0; i < parts->size(); ++i) {
    if (IsDigit(parts->at(i).front())) continue;
    if (namedMonth != 0) return notADate;
    namedMonth = MonthNamed(parts->at(i), locale);
    if (namedMonth == 0) return notADate;
    parts->removeAt(i--);
  }
  if (namedMonth != 0) {
    order.remove(u'M');
    if (parts->size() == 1) {
      order.remove(u'y');  // day and month of this year
      parts->append(QString::number(today.year()));
      order += u'y';
    }
    if (parts->size() != 2) return notADate;
    parts->insert(2, QString::number(namedMonth));
    order += u'M';
  } else {
    if (parts->size() == 1) parts = SplitDigits(parts->front(), order);
    if (!parts) return notADate;
    if (parts->size() == 2) {
      order.remove(u'y');  // day and month of this year
      order += u'y';
      parts->append(QString::number(today.year()));
    } else if (parts->size() == 3 && parts->front().size() == 4) {
      order = QStringLiteral("yMd");  // a year first is always year, month, day
    }
  }
  if (parts->size() != 3) return notADate;
  std::array<int, 3> ymd{};  // year, month, day
  for (qsizetype i = 0; i < 3; ++i) {
    const QString& digits = parts->at(i);
    const QChar part = order.at(i);
    if (part == u'y') {
      if (digits.size() != 2 && digits.size() != 4) return notADate;
      ymd[0] = FullYear(digits, today);
    } else {
      if (digits.size() > 2) return notADate;
      ymd[part == u'M' ? 1 : 2] = digits.toInt();
    }
  }
  const QDate date(ymd[0], ymd[1], ymd[2]);
  if (!date.isValid()) return notADate;
  return {TypedDate::Kind::Date, date};
}

}  // namespace mirolet::grid
