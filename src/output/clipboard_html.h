#pragma once
// Rows copied from a grid as an HTML table, put on the clipboard beside the tab-separated
// text so that spreadsheets, mail and documents paste a table: a header row of captions, one
// row per grid row, numbers and money right-aligned, no colours (the reader's own theme
// applies).

#include <QString>
#include <QStringList>

#include <vector>

namespace mirolet::output {

QString HtmlTable(const QStringList& captions, const std::vector<QStringList>& rows,
                  const std::vector<bool>& alignRight);

}  // namespace mirolet::output
