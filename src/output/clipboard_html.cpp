/*
 * Builds a complete HTML document in one string, passing captions and data rows through the same
 * row builder so that a header cell is aligned like the cells below it.
 */
#include "output/clipboard_html.h"

namespace mirolet::output {

namespace {

void AppendRow(QString& html, const QStringList& values, const std::vector<bool>& alignRight,
               QLatin1StringView tag) {
  html += QLatin1String("<tr>");
  for (qsizetype i = 0; i < values.size(); ++i) {
    // The size is tested before the index, so a column beyond the end of `alignRight` is
    // left-aligned: with two flags, a third column goes left.
    const bool right =
        static_cast<std::size_t>(i) < alignRight.size() && alignRight[static_cast<std::size_t>(i)];
    html += QLatin1Char('<') + tag;
    html += right ? QLatin1String(" align=\"right\">") : QLatin1String(" align=\"left\">");
    // Escaped so that "A < B" shows as text and is not read as a tag.
    html += values[i].toHtmlEscaped();
    html += QLatin1String("</") + tag + QLatin1Char('>');
  }
  html += QLatin1String("</tr>\n");
}

}  // namespace

QString HtmlTable(const QStringList& captions, const std::vector<QStringList>& rows,
                  const std::vector<bool>& alignRight) {
  QString html = QStringLiteral(
      "<html><head><meta charset=\"utf-8\"></head><body>\n"
      "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n");
  AppendRow(html, captions, alignRight, QLatin1StringView("th"));
  for (const QStringList& row : rows) AppendRow(html, row, alignRight, QLatin1StringView("td"));
  html += QLatin1String("</table>\n</body></html>\n");
  return html;
}

}  // namespace mirolet::output
