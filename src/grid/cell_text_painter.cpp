#include "grid/cell_text_painter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QTransform>

namespace mirolet::grid {

namespace {
// Enough for every cell of a few screens; past it the kept layouts start again, so memory
// stays small however far the user scrolls.
constexpr qsizetype kKeptTexts = 2048;

QStaticText LaidOut(const QString& text, const QFont& font) {
  QStaticText laid(text);
  laid.setTextFormat(Qt::PlainText);  // a cell's text is never markup
  laid.setPerformanceHint(QStaticText::AggressiveCaching);
  laid.prepare(QTransform(), font);
  return laid;
}
}  // namespace

const QStaticText& CellTextPainter::Laid(const QString& text, const QFont& font) {
  if (font != font_ || laid_.size() >= kKeptTexts) {
    laid_.clear();
    font_ = font;
    lineHeight_ = QFontMetrics(font).height();
  }
  auto kept = laid_.constFind(text);
  if (kept == laid_.constEnd()) kept = laid_.insert(text, LaidOut(text, font));
  return *kept;
}

void CellTextPainter::Draw(QPainter& painter, const QRect& rect, const QString& text,
                           const QFont& font, Qt::Alignment alignment, Qt::TextElideMode elide,
                           Qt::LayoutDirection direction) {
  if (text.isEmpty() || rect.width() <= 0) return;
  painter.setFont(font);
  const QStaticText* laid = &Laid(text, font);
  QStaticText shortened;
  if (laid->size().width() > rect.width()) {
    shortened = LaidOut(QFontMetrics(font).elidedText(text, elide, rect.width()), font);
    laid = &shortened;
  }
  const QSize size(qCeil(laid->size().width()), lineHeight_);
  painter.drawStaticText(QStyle::alignedRect(direction, alignment, size, rect).topLeft(), *laid);
}

}  // namespace mirolet::grid
