/*
 * A horizontal header that paints its own sections and splits clicks between filtering, clearing
 * the sort and the normal header actions. ButtonRectIn is the one source of the button's place, so
 * drawing in paintSection and hit testing in ButtonAt agree. A left press is tested against the
 * button first, then for Ctrl; what remains goes to QHeaderView. A press handled here sets
 * swallowRelease_, which keeps its release from the base class too. IsFiltered is asked while
 * painting, so a changed filter shows at the next repaint.
 */
#include "grid/filter_header.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace mirolet::grid {

namespace {
constexpr int kButtonWidth = 13;
constexpr int kButtonMargin = 4;  // clear of the resize grip at the section's edge
const QColor kLitArrow(254, 213, 71);
}  // namespace

FilterHeaderView::FilterHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  setSectionsClickable(true);
  setSectionsMovable(true);
  setSectionResizeMode(QHeaderView::Interactive);
  setHighlightSections(false);
  setSortIndicatorShown(true);
  // Section -1 means that no column carries the sort mark.
  setSortIndicator(-1, Qt::AscendingOrder);
  setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  setMouseTracking(true);
}

void FilterHeaderView::SetStyle(const GridStyle& style) {
  style_ = style;
  setFont(style.font.value_or(QFont()));
  updateGeometry();
  viewport()->update();
}

void FilterHeaderView::SetEmptyAreaColor(std::optional<QColor> color) {
  emptyArea_ = color;
  viewport()->update();
}

void FilterHeaderView::paintEvent(QPaintEvent* event) {
  QHeaderView::paintEvent(event);
  // The x in the viewport where the last section ends: with sections 500 long in total, scrolled
  // by 100, it is 400, and a viewport 600 wide gets its last 200 pixels filled. When the sections
  // reach the right edge there is nothing to fill.
  const int end = length() - offset();
  if (!emptyArea_ || end >= viewport()->width()) return;
  QPainter painter(viewport());
  painter.fillRect(QRect(std::max(end, 0), 0, viewport()->width() - end, viewport()->height()),
                   *emptyArea_);
}

QRect FilterHeaderView::ButtonRectIn(const QRect& section) {
  // QRect::right() is the last pixel inside, hence the + 1. A section covering x 0 to 99 gets a
  // button from 99 - 4 - 13 + 1 = 83 to 95, which leaves 96 to 99 for the resize grip.
  return QRect(section.right() - kButtonMargin - kButtonWidth + 1, section.top() + 2, kButtonWidth,
               section.height() - 4);
}

QRect FilterHeaderView::FilterButtonRect(int logicalIndex) const {
  // An empty rectangle contains no point, so a hidden section can't be hit through ButtonAt.
  if (isSectionHidden(logicalIndex)) return {};
  const QRect section(sectionViewportPosition(logicalIndex), 0, sectionSize(logicalIndex),
                      viewport()->height());
  return ButtonRectIn(section);
}

int FilterHeaderView::ButtonAt(const QPoint& pos) const {
  const int logical = logicalIndexAt(pos);
  if (logical < 0) return -1;
  return FilterButtonRect(logical).contains(pos) ? logical : -1;
}

QSize FilterHeaderView::sectionSizeFromContents(int logicalIndex) const {
  QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
  // Sizing a column to its contents must also leave room for the button, or the caption would be
  // cut short.
  size.setWidth(size.width() + kButtonWidth + kButtonMargin);
  return size;
}

QSize FilterHeaderView::sizeHint() const {
  QSize size = QHeaderView::sizeHint();
  size.setHeight(std::max(size.height(), fontMetrics().height() + 8));
  return size;
}

void FilterHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  if (!rect.isValid()) return;
  // The painter is shared with the other sections, so the pen, font and render hints changed below
  // are put back by restore().
  painter->save();
  const QColor fill = style_.color.value_or(palette().color(QPalette::Button));
  const QColor text = style_.textColor.value_or(palette().color(QPalette::ButtonText));
  painter->fillRect(rect, fill);
  // A raised edge: light top and left, dark bottom and right.
  painter->setPen(fill.lighter(135));
  painter->drawLine(rect.topLeft(), rect.topRight());
  painter->drawLine(rect.topLeft(), rect.bottomLeft());
  painter->setPen(fill.darker(150));
  painter->drawLine(rect.bottomLeft(), rect.bottomRight());
  painter->drawLine(rect.topRight(), rect.bottomRight());

  const QRect button = ButtonRectIn(rect);
  // For a section from 0 to 99 the text runs from 4 to 80, short of the button at 83.
  QRect textRect = rect.adjusted(4, 0, -(kButtonWidth + kButtonMargin + 2), 0);

  // The sort mark: a small triangle before the filter button.
  if (sortIndicatorSection() == logicalIndex) {
    // With the text ending at 80 the mark is centred on 76 and spans 72 to 80. The text's end then
    // moves to 68, so the caption is elided before it reaches the mark.
    const int cx = textRect.right() - 4, cy = rect.center().y();
    QPainterPath mark;
    // y grows downwards, so the tip at cy - 3 points up for ascending order.
    if (sortIndicatorOrder() == Qt::AscendingOrder) {
      mark.moveTo(cx - 4, cy + 2);
      mark.lineTo(cx + 4, cy + 2);
      mark.lineTo(cx, cy - 3);
    } else {
      mark.moveTo(cx - 4, cy - 2);
      mark.lineTo(cx + 4, cy - 2);
      mark.lineTo(cx, cy + 3);
    }
    mark.closeSubpath();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->fillPath(mark, text);
    painter->setRenderHint(QPainter::Antialiasing, false);
    textRect.setRight(textRect.right() - 12);
  }

  painter->setFont(font());
  painter->setPen(text);
  const QString caption =
      model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
  painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                    painter->fontMetrics().elidedText(caption, Qt::ElideRight, textRect.width()));

  // The filter button: an arrow, lit when the column is filtered.
  const bool lit = IsFiltered && IsFiltered(logicalIndex);
  // Without an IsFiltered callback no button is lit.
  if (lit) {
    painter->fillRect(button, fill.darker(130));
    painter->setPen(kLitArrow);
    // drawRect() with a one-pixel pen reaches one pixel further right and down than the rectangle,
    // so it is shrunk to stay on the filled area.
    painter->drawRect(button.adjusted(0, 0, -1, -1));
  }
  const int ax = button.center().x(), ay = button.center().y();
  QPainterPath arrow;
  arrow.moveTo(ax - 3, ay - 1);
  arrow.lineTo(ax + 4, ay - 1);
  arrow.lineTo(ax + 0.5, ay + 3);
  arrow.closeSubpath();
  painter->setRenderHint(QPainter::Antialiasing, true);
  painter->fillPath(arrow, lit ? kLitArrow : text);
  painter->restore();
}

void FilterHeaderView::mousePressEvent(QMouseEvent* event) {
  // Cleared at the start of a press, so a flag left by a press whose release never came can't
  // swallow a later release.
  swallowRelease_ = false;
  if (event->button() == Qt::LeftButton) {
    const QPoint pos = event->position().toPoint();
    const int logical = ButtonAt(pos);
    if (logical >= 0) {
      // The base class does not see this press, so it must not see the release either.
      swallowRelease_ = true;
      const QRect section(sectionViewportPosition(logical), 0, sectionSize(logical), height());
      // The global point is the bottom left of the whole section, not of the button, so that a
      // list can open in line with the column.
      emit FilterButtonClicked(logical, viewport()->mapToGlobal(section.bottomLeft()));
      event->accept();
      return;
    }
    // The button was tested first, so Ctrl+click on it still asks for the filter list.
    if ((event->modifiers() & Qt::ControlModifier) && logicalIndexAt(pos) >= 0) {
      swallowRelease_ = true;
      setSortIndicator(-1, Qt::AscendingOrder);
      event->accept();
      return;
    }
  }
  QHeaderView::mousePressEvent(event);
}

void FilterHeaderView::mouseReleaseEvent(QMouseEvent* event) {
  if (swallowRelease_) {
    swallowRelease_ = false;
    event->accept();
    return;
  }
  QHeaderView::mouseReleaseEvent(event);
}

void FilterHeaderView::mouseDoubleClickEvent(QMouseEvent* event) {
  // A quick second click on a filter button is another click, not an auto-fit of the column.
  if (ButtonAt(event->position().toPoint()) >= 0) {
    // Qt sends the second press of a double click as this event instead of a press, so it is
    // passed on by hand. That also sets the flag for the release that follows.
    mousePressEvent(event);
    return;
  }
  QHeaderView::mouseDoubleClickEvent(event);
}

}  // namespace mirolet::grid
