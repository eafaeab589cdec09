/*
 * Turns one field value into the text a cell shows, looking first at the value's type and then at
 * the column kind; what no case formats ends in ValueAsString.
 */
#include "grid/cell_text.h"

#include <QLocale>

#include "data/field.h"
#include "grid/text_codec.h"

namespace mirolet::grid {

QDate ToQDate(data::Date date) {
  int y = 0, m = 0, d = 0;
  date.ToYmd(y, m, d);
  return QDate(y, m, d);
}

data::Date FromQDate(const QDate& date) {
  return data::Date::FromYmd(date.year(), date.month(), date.day());
}

bool IsTicked(const data::Value& value) {
  if (const auto* b = std::get_if<bool>(&value)) return *b;
  // Text leaves the box clear whatever it says, even "1"; a date ticks it by being there.
  if (data::IsNull(value) || std::holds_alternative<std::string>(value)) return false;
  if (std::holds_alternative<data::Date>(value)) return true;
  return data::ValueAsDouble(value) != 0;
}

QString CellText(const data::Value& value, ColumnKind kind, const data::CharacterSet& set) {
  // Comes before the null test, so that an empty check box reads "No" and not blank.
  if (kind == ColumnKind::CheckBox)
    return IsTicked(value) ? QStringLiteral("Yes") : QStringLiteral("No");
  if (data::IsNull(value)) return {};
  if (const auto* s = std::get_if<std::string>(&value)) return DecodeText(set, *s);
  switch (kind) {
    case ColumnKind::Money:
      // A date or a truth value in a money column is no amount and goes on to its plain text.
      if (std::holds_alternative<data::Date>(value) || std::holds_alternative<bool>(value)) break;
      return QLocale::system().toCurrencyString(data::ValueAsDouble(value));
    case ColumnKind::Date:
      if (const auto* d = std::get_if<data::Date>(&value))
        return QLocale::system().toString(ToQDate(*d), QLocale::ShortFormat);
      break;
    case ColumnKind::Number:
      // Fifteen digits hide binary noise: the double sum 0.1 + 0.2 reads 0.3.
      if (const auto* r = std::get_if<double>(&value)) return QString::number(*r, 'g', 15);
      break;
    default:
      break;
  }
  return QString::fromStdString(data::ValueAsString(value));
}

}  // namespace mirolet::grid
