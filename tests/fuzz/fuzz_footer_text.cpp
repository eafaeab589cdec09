// Footer patterns and cell texts over any pattern and value: never a crash, and a minus sign
// only at the very front, only for a value below zero.

#include <QString>

#include <cmath>

#include "data/value.h"
#include "figures/footer_format.h"
#include "fuzz_input.h"
#include "grid/cell_text.h"

using namespace mirolet;

namespace {

data::Value ValueFrom(fuzz::Input& input) {
  switch (input.Take<std::uint8_t>() % 7) {
    case 0:
      return {};
    case 1:
      return input.Take<std::int64_t>();
    case 2:
      return input.Take<double>();
    case 3:
      return data::Decimal{input.Take<std::int64_t>()};
    case 4:
      return data::Date{input.Take<std::int32_t>()};
    case 5:
      return (input.Take<std::uint8_t>() & 1) != 0;
    default:
      return input.TakePiece();
  }
}

figures::SummaryValue SummaryFrom(const data::Value& value) {
  if (const auto* n = std::get_if<std::int64_t>(&value)) return *n;
  if (const auto* d = std::get_if<double>(&value)) return *d;
  if (const auto* dec = std::get_if<data::Decimal>(&value)) return *dec;
  return std::monostate{};
}

bool Negative(const figures::SummaryValue& value) {
  if (const auto* n = std::get_if<std::int64_t>(&value)) return *n < 0;
  if (const auto* d = std::get_if<double>(&value)) return std::signbit(*d);
  if (const auto* dec = std::get_if<data::Decimal>(&value)) return dec->units < 0;
  return false;
}

// The minus signs the text adds to its pattern: none, or one at the front for a value below
// zero.
void CheckSign(const QString& text, const QString& pattern, const figures::SummaryValue& value) {
  const qsizetype added = text.count(QLatin1Char('-')) - pattern.count(QLatin1Char('-'));
  FUZZ_CHECK(added == 0 || added == 1);
  if (added == 1) FUZZ_CHECK(Negative(value) && text.startsWith(QLatin1Char('-')));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The money cells' currency format is the system locale's: the one the practice uses.
  setenv("LC_ALL", "en_GB.UTF-8", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const data::Value value = ValueFrom(input);
  static const QString separators[] = {QStringLiteral("."), QStringLiteral(","),
                                       QStringLiteral("\u066b"), QString()};
  const QString& separator = separators[input.Take<std::uint8_t>() % 4];
  const QString pattern = QString::fromUtf8(input.TakeBytes(4096));

  const figures::SummaryValue summary = SummaryFrom(value);
  const QString footer = figures::FormatFooter(pattern, summary, separator);
  const double* real = std::get_if<double>(&summary);
  if (std::holds_alternative<std::monostate>(summary))
    FUZZ_CHECK(footer.isEmpty());
  else if (real == nullptr || std::isfinite(*real))
    CheckSign(footer, pattern, summary);

  for (const grid::ColumnKind kind :
       {grid::ColumnKind::Text, grid::ColumnKind::Number, grid::ColumnKind::Money,
        grid::ColumnKind::CheckBox, grid::ColumnKind::Date}) {
    const QString cell = grid::CellText(value, kind);
    // Only numbers: a date's text has its own dashes.
    if (kind == grid::ColumnKind::Money && summary.index() != 0 &&
        (real == nullptr || std::isfinite(*real)))
      CheckSign(cell, QString(), summary);
  }
  return 0;
}
