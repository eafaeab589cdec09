/*
 * Joins captions and rows through one line builder, so a caption's tabs and line breaks are
 * blanked just as a value's are.
 */
#include "output/clipboard_text.h"

namespace mirolet::output {

namespace {

void AppendLine(QString& text, const QStringList& values) {
  for (qsizetype i = 0; i < values.size(); ++i) {
    if (i > 0) text += QLatin1Char('\t');
    QString value = values[i];
    // Replaced one for one in the copy: a CR LF pair becomes two blanks.
    for (QChar& c : value)
      if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
        c = QLatin1Char(' ');
    text += value;
  }
  text += QLatin1Char('\n');
}

}  // namespace

QString TabSeparatedText(const QStringList& captions, const std::vector<QStringList>& rows) {
  QString text;
  AppendLine(text, captions);
  for (const QStringList& row : rows) AppendLine(text, row);
  return text;
}

}  // namespace mirolet::output
