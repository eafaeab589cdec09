/*
 * Reads a PDF by running pdftotext and pdfinfo and taking their output apart. Each call goes
 * through Run, which turns a failed or unfinished tool into a test failure and an empty string.
 * The readers then give no pages, a count of 0 or no orientation.
 */
#include "pdf_text.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>

namespace grid_output_test {

namespace {

QString Run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  // Also false when the program could not be started; the limit is two minutes.
  if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0) {
    ADD_FAILURE() << program.toStdString()
                  << " failed: " << process.readAllStandardError().toStdString() << " "
                  << process.errorString().toStdString();
    return {};
  }
  return QString::fromUtf8(process.readAllStandardOutput());
}

QString InfoLine(const QString& path, const QString& key) {
  for (const QString& line : Run(QStringLiteral("pdfinfo"), {path}).split(QLatin1Char('\n')))
    if (line.startsWith(key)) return line.mid(key.size()).trimmed();
  return {};
}

}  // namespace

QStringList PdfPages(const QString& path) {
  QStringList pages =
      Run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")})
          .split(QLatin1Char('\f'));
  // pdftotext ends each page with a form feed, so two pages split into three parts, the last one
  // empty.
  if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
  return pages;
}

int PdfPageCount(const QString& path) {
  return InfoLine(path, QStringLiteral("Pages:")).toInt();
}

std::optional<bool> PdfLandscapeA4(const QString& path) {
  const QString size = InfoLine(path, QStringLiteral("Page size:"));
  if (!size.endsWith(QStringLiteral("(A4)"))) {
    ADD_FAILURE() << "not A4: " << size.toStdString();
    return std::nullopt;
  }
  // In "842 x 595 pts (A4)" sections 0 and 2 are width and height, and 842 > 595 means landscape.
  return size.section(' ', 0, 0).toDouble() > size.section(' ', 2, 2).toDouble();
}

QStringList SqueezedLines(const QString& page) {
  QStringList lines;
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  for (const QString& line : page.split(QLatin1Char('\n'))) {
    const QString squeezed = line.trimmed().replace(blanks, QStringLiteral(" "));
    if (!squeezed.isEmpty()) lines << squeezed;
  }
  return lines;
}

}  // namespace grid_output_test
