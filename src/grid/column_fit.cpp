#include "grid/column_fit.h"

#include <QFontMetricsF>
#include <QHash>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "grid/grid_delegate.h"
#include "grid/text_advance.h"

namespace mirolet::grid {

namespace {

// Text advances by font for one fit: summed from the kept character advances where they add
// up, otherwise measured in full, each distinct text once.
class TextWidths {
 public:
  int Width(const QString& text, const QFont& font) {
    Font* kept = nullptr;
    for (Font& f : fonts_)
      if (f.font == font) kept = &f;
    if (kept == nullptr) kept = &fonts_.emplace_back(Font{font, TextAdvances::Of(font), {}});
    if (const std::optional<qreal> sum = kept->advances->Width(text))
      return static_cast<int>(std::ceil(*sum));
    auto width = kept->widths.constFind(text);
    if (width == kept->widths.constEnd()) {
      // As a text line measures itself: the advance, and the last glyph's overhang past it.
      const QFontMetricsF& metrics = kept->advances->Metrics();
      const qreal overhang = std::max(0.0, -metrics.rightBearing(text.back()));
      width = kept->widths.insert(
          text, static_cast<int>(std::ceil(metrics.horizontalAdvance(text) + overhang)));
    }
    return *width;
  }

 private:
  struct Font {
    QFont font;
    std::shared_ptr<TextAdvances> advances;
    QHash<QString, int> widths;
  };
  std::vector<Font> fonts_;
};

}  // namespace

void FitColumnsToContents(QTableView& view, const GridDelegate& delegate) {
  const QAbstractItemModel* model = view.model();
  if (model == nullptr) return;
  QHeaderView* header = view.horizontalHeader();
  view.ensurePolished();
  const QFont font = view.font();
  const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
  const int precision = view.verticalHeader()->resizeContentsPrecision();
  const int rows = precision > 0 ? std::min(model->rowCount(), precision) : model->rowCount();
  TextWidths widths;
  for (int c = 0; c < model->columnCount(); ++c) {
    if (header->isSectionHidden(c)) continue;
    // An empty cell is narrower than any caption (both have the same margins): it is passed.
    int cells = 0;
    bool plain = rows == 0 || !delegate.CheckColumn(model->index(0, c));
    for (int r = 0; r < rows && plain; ++r) {
      if (view.isRowHidden(r)) continue;
      const QModelIndex index = model->index(r, c);
      const QString text = index.data(Qt::DisplayRole).toString();
      // A line measures itself without its trailing spaces; the last glyph of a pair of
      // surrogates is not one character.
      if (text.contains(u'\n') || text.contains(QChar::LineSeparator) ||
          (!text.isEmpty() && (text.back().isSpace() || text.back().isSurrogate())))
        plain = false;
      else if (!text.isEmpty())
        cells = std::max(
            cells,
            widths.Width(text,
                         delegate.CellStyle(r, GridDelegate::RowLook::Plain).font.value_or(font)) +
                2 * margin + (view.showGrid() ? 1 : 0));
    }
    // Check boxes, and texts of several lines or ending in a space: as the view measures them.
    if (!plain) cells = static_cast<const QAbstractItemView&>(view).sizeHintForColumn(c);
    header->resizeSection(
        c, std::clamp(std::max(cells, header->sectionSizeHint(c)), header->minimumSectionSize(),
                      header->maximumSectionSize()));
  }
}

}  // namespace mirolet::grid
