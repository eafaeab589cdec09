/*
 * Formats a report row by row into a byte buffer and passes it in blocks to a ReplacingFile.
 * Number, money and date cells go through PlainValue, which works from the stored value; where it
 * returns empty text, and for other kinds of column, the grid's own text is used. Every caption
 * and non-null cell then passes through Field for quoting. The target is replaced only by the
 * Commit at the end.
 */
#include "output/csv_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "output/replace_file.h"
#include "output/report_content.h"

namespace mirolet::output {

namespace {

// At least `decimals` places: "25.5" is "25.50" for money.
QString WithDecimals(QString text, int decimals) {
  if (decimals == 0) return text;
  // A whole number gets its point first: "25" becomes "25." and then "25.00". Longer fractions are
  // not cut, so "25.1234" stays.
  qsizetype point = text.indexOf(QLatin1Char('.'));
  if (point < 0) {
    text += QLatin1Char('.');
    point = text.size() - 1;
  }
  const qsizetype places = text.size() - point - 1;
  if (places < decimals) text += QString(decimals - places, QLatin1Char('0'));
  return text;
}

// 15 significant digits, as the grid shows a double, never in exponent form.
QString PlainDouble(double value) {
  char text[512];
  std::snprintf(text, sizeof text, "%.15g", value);
  // %g turns to an exponent below 1e-4 or from 1e15 up. For 1.5e-7 the exponent is -7, so 21
  // places are printed and trimmed to 0.00000015. Zero prints as "0" and never reaches log10; the
  // caller has already excluded infinities and NaN.
  if (std::strchr(text, 'e') != nullptr) {
    const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    std::snprintf(text, sizeof text, "%.*f", std::max(0, 14 - exponent), value);
    // The fixed form's trailing zeros say nothing.
    std::string trimmed = text;
    // Without a point the zeros are part of the number, as in 1e20, and must stay.
    if (trimmed.find('.') != std::string::npos) {
      while (trimmed.back() == '0') trimmed.pop_back();
      if (trimmed.back() == '.') trimmed.pop_back();
    }
    return QString::fromStdString(trimmed);
  }
  return QString::fromLatin1(text);
}

// Ten-thousandths as written: exact, without trailing zeros.
QString PlainDecimal(data::Decimal value) {
  // The sign is taken from `units` because the quotient can lose it: -5000 divides into 0 and
  // -5000, giving "-0.5". The remainder is padded to four digits before trimming, so 50 becomes
  // "0050" and then "0.005".
  const std::lldiv_t parts = std::lldiv(value.units, data::Decimal::kScale);
  QString text =
      (value.units < 0 ? QStringLiteral("-") : QString()) + QString::number(std::llabs(parts.quot));
  if (parts.rem != 0) {
    QString fraction = QString::number(std::llabs(parts.rem)).rightJustified(4, QLatin1Char('0'));
    while (fraction.endsWith(QLatin1Char('0'))) fraction.chop(1);
    text += QLatin1Char('.') + fraction;
  }
  return text;
}

QString Field(const QString& text) {
  if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
      !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
    return text;
  QString quoted = text;
  // Inner quotes are doubled before the outer pair is added: 5" pipe becomes "5"" pipe".
  quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  return QLatin1Char('"') + quoted + QLatin1Char('"');
}

}  // namespace

QString PlainValue(const data::Value& value, figures::ColumnKind kind) {
  if (kind == figures::ColumnKind::Date) {
    const auto* date = std::get_if<data::Date>(&value);
    if (date == nullptr) return {};
    int y = 0, m = 0, d = 0;
    date->ToYmd(y, m, d);
    return QStringLiteral("%1-%2-%3")
        .arg(y, 4, 10, QLatin1Char('0'))
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(d, 2, 10, QLatin1Char('0'));
  }
  QString text;
  // Chosen by the type held, not by `kind`, so a money column may hold an integer, a decimal or a
  // double. A non-finite double gives empty text.
  if (const auto* n = std::get_if<std::int64_t>(&value))
    text = QString::number(*n);
  else if (const auto* dec = std::get_if<data::Decimal>(&value))
    text = PlainDecimal(*dec);
  else if (const auto* r = std::get_if<double>(&value); r != nullptr && std::isfinite(*r))
    text = PlainDouble(*r);
  else
    return {};
  return WithDecimals(text, kind == figures::ColumnKind::Money ? 2 : 0);
}

void WriteCsv(const ReportContent& content, const QString& path) {
  ReplacingFile file(path);
  QByteArray out("\xEF\xBB\xBF");
  const auto columns = static_cast<int>(content.columns.size());
  QStringList fields;
  for (const ReportColumn& column : content.columns) fields << Field(column.caption);
  QString line = fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
  out += line.toUtf8();
  for (int row = 0; row < content.rowCount; ++row) {
    line.clear();
    for (int c = 0; c < columns; ++c) {
      if (c > 0) line += QLatin1Char(',');
      const figures::ColumnKind kind = content.columns[static_cast<std::size_t>(c)].kind;
      QString text;
      if (kind == figures::ColumnKind::Number || kind == figures::ColumnKind::Money ||
          kind == figures::ColumnKind::Date) {
        const data::Value value = content.value(row, c);
        // The comma is already written, so a null leaves an empty field and later columns keep
        // their places.
        if (data::IsNull(value)) continue;
        text = PlainValue(value, kind);
      }
      // Text, check boxes and anything else read as the grid shows them.
      if (text.isEmpty()) text = content.cell(row, c);
      line += Field(text);
    }
    line += QStringLiteral("\r\n");
    out += line.toUtf8();
    // Passed on once 64 KiB have gathered, so the buffer doesn't grow with the whole report.
    if (out.size() >= (1 << 16)) {
      file.Write(out);
      out.clear();
    }
  }
  // Writes what is left since the last full block; it must come before Commit, or the final rows
  // would be missing.
  file.Write(out);
  file.Commit();
}

}  // namespace mirolet::output
