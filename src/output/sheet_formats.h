#pragma once
// Spreadsheet number formats (the codes Excel and LibreOffice read) for what the grid shows:
// money as the locale writes it, dates in the locale's short form, and a footer's pattern, so
// that a workbook's cells read as the grid's cells and footer do while holding numbers.
//
// - money: the locale's currency text of a probe amount with its number part made "#,##0.00"
//   (or "0.00" when the locale does not group digits; as many decimals as it writes), its
//   negative form as a second section: en_GB "£#,##0.00;(£#,##0.00)", de_DE
//   "#,##0.00 €;-#,##0.00 €";
// - dates: Qt's short date format in Excel's letters: "dd/MM/yyyy" is "dd/mm/yyyy";
// - footer: "Total = £0.00" is "\"Total = £\"0.00;-\"Total = £\"0.00" (the minus at the very
//   front, as the footer puts it).
// Literal text is quoted unless it is made only of characters every reader shows as they are
// (currency signs, brackets, signs, spaces and the like).

#include <QString>

class QLocale;

namespace mirolet::output {

QString MoneyNumberFormat(const QLocale& locale);
QString DateNumberFormat(const QLocale& locale);
QString FooterNumberFormat(const QString& pattern);

}  // namespace mirolet::output
