#pragma once
// A PDF read back as a person reads it: its text laid out as on the page (pdftotext -layout,
// Debian poppler-utils), one entry a page, and its page count and size (pdfinfo).

#include <QString>
#include <QStringList>

#include <optional>

namespace grid_output_test {

// The pages' text; a test failure and nothing when the tools are missing or fail.
QStringList PdfPages(const QString& path);
// pdfinfo's "Pages:"; whether its "Page size:" is A4 landscape ("842 x 595 pts (A4)"), false
// for A4 portrait, nothing for any other size.
int PdfPageCount(const QString& path);
std::optional<bool> PdfLandscapeA4(const QString& path);
// Lines of a page with runs of blanks made one blank, for comparing columns' contents.
QStringList SqueezedLines(const QString& page);

}  // namespace grid_output_test
