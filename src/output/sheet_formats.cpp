#include "output/sheet_formats.h"

#include <QLocale>

#include <algorithm>

#include "figures/footer_format.h"

namespace mirolet::output {

namespace {

// Characters a number format shows as they are, without quotes.
bool ShownAsIs(QChar c) {
  return QStringLiteral("$-+/():!^&'~{}<>= ").contains(c) || c.category() == QChar::Symbol_Currency;
}

// Literal text for a number format: as it is when every character may stand bare, else in
// quotes (a quote itself escaped with a backslash, outside them).
QString Literal(const QString& text) {
  bool bare = true;
  for (const QChar c : text) bare = bare && ShownAsIs(c);
  if (bare) return text;
  QString literal;
  bool open = false;
  for (const QChar c : text) {
    if (c == QLatin1Char('"')) {
      literal += open ? QStringLiteral("\"\\\"") : QStringLiteral("\\\"");
      open = false;
      continue;
    }
    if (!open) literal += QLatin1Char('"');
    open = true;
    literal += c;
  }
  return open ? literal + QLatin1Char('"') : literal;
}

// One section from the locale's text of an amount: its number part (first digit to last)
// becomes the placeholders, the rest literal.
QString MoneySection(const QString& text, const QLocale& locale) {
  qsizetype first = 0;
  while (first < text.size() && !text[first].isDigit()) ++first;
  qsizetype last = text.size() - 1;
  while (last >= first && !text[last].isDigit()) --last;
  if (first > last) return Literal(text);
  const QString number = text.mid(first, last - first + 1);
  const qsizetype point = number.lastIndexOf(locale.decimalPoint());
  int decimals = 0;
  bool grouped = false;
  for (qsizetype i = 0; i < number.size(); ++i) {
    if (point >= 0 && i > point && number[i].isDigit()) ++decimals;
    if ((point < 0 || i < point) && !number[i].isDigit()) grouped = true;
  }
  QString placeholders = grouped ? QStringLiteral("#,##0") : QStringLiteral("0");
  if (decimals > 0) placeholders += QLatin1Char('.') + QString(decimals, QLatin1Char('0'));
  return Literal(text.left(first)) + placeholders + Literal(text.mid(last + 1));
}

}  // namespace

QString MoneyNumberFormat(const QLocale& locale) {
  // An amount with four whole digits shows the grouping, with a fraction its decimals.
  const double probe = 1234.5;
  return MoneySection(locale.toCurrencyString(probe), locale) + QLatin1Char(';') +
         MoneySection(locale.toCurrencyString(-probe), locale);
}

QString DateNumberFormat(const QLocale& locale) {
  const QString qt = locale.dateFormat(QLocale::ShortFormat);
  QString format;
  QString literal;
  auto flush = [&] {
    format += Literal(literal);
    literal.clear();
  };
  for (qsizetype i = 0; i < qt.size();) {
    const QChar c = qt[i];
    qsizetype run = 1;
    while (i + run < qt.size() && qt[i + run] == c) ++run;
    if (c == QLatin1Char('\'')) {
      // Qt's quoted text ('' is a quote itself).
      if (run >= 2) {
        literal += QString(run / 2, QLatin1Char('\''));
        i += run / 2 * 2;
        continue;
      }
      qsizetype end = i + 1;
      for (; end < qt.size(); ++end) {
        if (qt[end] != QLatin1Char('\'')) {
          literal += qt[end];
        } else if (end + 1 < qt.size() && qt[end + 1] == QLatin1Char('\'')) {
          literal += QLatin1Char('\'');
          ++end;
        } else {
          break;
        }
      }
      i = end + 1;
      continue;
    }
    if (c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y')) {
      flush();
      const qsizetype width =
          c == QLatin1Char('y') ? (run >= 3 ? 4 : 2) : std::min<qsizetype>(run, 4);
      format += QString(width, c.toLower());
    } else if (QStringLiteral("/.-, ").contains(c)) {
      flush();
      format += QString(run, c);
    } else {
      literal += QString(run, c);
    }
    i += run;
  }
  flush();
  return format;
}

QString FooterNumberFormat(const QString& pattern) {
  const figures::FooterPlaceholders run = figures::FindFooterPlaceholders(pattern);
  const QString section = Literal(pattern.left(run.start)) +
                          pattern.mid(run.start, run.end - run.start) +
                          Literal(pattern.mid(run.end));
  return section + QStringLiteral(";-") + section;
}

}  // namespace mirolet::output
