#pragma once
// Rows copied from a grid: tab-separated text with a header line of captions, one line per
// row, each line ended by a line break. Tabs and line breaks inside a value become blanks, so
// that a value never splits a row or a column.

#include <QString>
#include <QStringList>

#include <vector>

namespace mirolet::output {

QString TabSeparatedText(const QStringList& captions, const std::vector<QStringList>& rows);

}  // namespace mirolet::output
