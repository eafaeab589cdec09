/*
 * A bar that paints summary texts under the columns of a table view and keeps an unpainted label
 * over each for screen readers. SetCells replaces the contents: cells_ feeds the painting and the
 * tooltips, names_ holds the labels. CellRect is the shared geometry for painting, label placement
 * and hit testing, and it reads the view's header afresh at each call. Any change in the header or
 * in the sideways scrolling must therefore move the labels and repaint, which the connections in
 * the constructor see to. The view must outlive the bar's use of it, since only a plain pointer is
 * kept.
 */
#include "grid/footer_bar.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <QToolTip>

namespace mirolet::grid {
namespace {

// A summary's text where a screen reader looks for it; the bar paints the cell itself.
class CellName : public QLabel {
 public:
  explicit CellName(QWidget* parent) : QLabel(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);  // tooltips stay the bar's
  }

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {}
};

}  // namespace

FooterBar::FooterBar(QTableView* view, QWidget* parent) : QWidget(parent), view_(view) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  QHeaderView* header = view_->horizontalHeader();
  // Repainting moves the drawn cells only; the labels are widgets with a geometry of their own and
  // have to be placed again.
  auto repaint = [this] {
    PlaceNames();
    update();
  };
  connect(header, &QHeaderView::sectionResized, this, repaint);
  connect(header, &QHeaderView::sectionMoved, this, repaint);
  connect(header, &QHeaderView::geometriesChanged, this, repaint);
  connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, this, repaint);
}

void FooterBar::SetStyle(const GridStyle& style) {
  style_ = style;
  setFont(style.font.value_or(QFont()));
  // The height in sizeHint() comes from the font, so the layout has to ask for it again.
  updateGeometry();
  update();
}

void FooterBar::SetCells(std::map<int, Cell> cells) {
  cells_ = std::move(cells);
  // Labels are kept in step with the cells and reused where possible: going from columns 1 and 2
  // to columns 2 and 5 deletes the label of 1, keeps that of 2 and creates one for 5.
  for (auto it = names_.begin(); it != names_.end();) {
    if (cells_.count(it->first) == 0) {
      delete it->second;
      it = names_.erase(it);
    } else {
      ++it;
    }
  }
  for (const auto& [column, cell] : cells_) {
    // operator[] adds a null pointer for a new column, and the reference lets the next line fill
    // it in place.
    QLabel*& name = names_[column];
    if (name == nullptr) name = new CellName(this);
    name->setText(cell.text);
    name->setAccessibleName(
        cell.caption.isEmpty() ? cell.text : cell.caption + QStringLiteral(": ") + cell.text);
  }
  // Also shows the new labels, since a child created after its parent is visible stays hidden
  // until it is shown.
  PlaceNames();
  update();
}

void FooterBar::PlaceNames() {
  for (const auto& [column, name] : names_) {
    const QRect cell = CellRect(column);
    name->setGeometry(cell);
    // The rectangle is invalid for a hidden or unknown column, and for one so narrow that the
    // margins leave no width.
    name->setVisible(cell.isValid() && !name->text().isEmpty());
  }
}

void FooterBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlaceNames();
}

QString FooterBar::CellText(int logicalColumn) const {
  const auto it = cells_.find(logicalColumn);
  return it == cells_.end() ? QString() : it->second.text;
}

QSize FooterBar::sizeHint() const {
  return QSize(100, fontMetrics().height() + 10);
}

QRect FooterBar::CellRect(int logicalColumn) const {
  const QHeaderView* header = view_->horizontalHeader();
  // The range is checked first, so a cell set for a column that the header does not have simply
  // gets no place.
  if (logicalColumn < 0 || logicalColumn >= header->count() ||
      header->isSectionHidden(logicalColumn))
    return {};
  // The view's viewport and this bar need not share a parent: go through global positions.
  const int origin =
      view_->viewport()->mapToGlobal(QPoint(0, 0)).x() - mapToGlobal(QPoint(0, 0)).x();
  // If the viewport starts at global x 120 and the bar at 100, the origin is 20. A section at 50
  // that is 80 wide then gives a cell from 71 to 148, after one pixel is taken off each side.
  const int x = origin + header->sectionViewportPosition(logicalColumn);
  return QRect(x, 0, header->sectionSize(logicalColumn), height()).adjusted(1, 2, -1, -2);
}

// Only columns with a cell are tried, and the margins between cells belong to none, so a point
// there gives -1.
int FooterBar::ColumnAt(const QPoint& point) const {
  for (const auto& [column, cell] : cells_)
    if (CellRect(column).contains(point)) return column;
  return -1;
}

bool FooterBar::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QWidget::event(event);
  // A total cut short by a narrow column can still be read in full without widening it.
  const auto* help = static_cast<QHelpEvent*>(event);
  // ColumnAt gives -1 away from the cells, for which CellText finds nothing, so the empty text
  // hides the tooltip.
  const QString text = CellText(ColumnAt(help->pos()));
  if (text.isEmpty())
    QToolTip::hideText();
  else
    QToolTip::showText(help->globalPos(), text, this);
  return true;
}

void FooterBar::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  const QColor fill = style_.color.value_or(palette().color(QPalette::Window));
  const QColor text = style_.textColor.value_or(palette().color(QPalette::WindowText));
  painter.fillRect(rect(), fill);
  painter.setPen(fill.darker(140));
  painter.drawLine(rect().topLeft(), rect().topRight());

  // Cells never spill beyond the viewport's width (the vertical scroll bar's column).
  const int origin =
      view_->viewport()->mapToGlobal(QPoint(0, 0)).x() - mapToGlobal(QPoint(0, 0)).x();
  // Set after the fill and the top line, which span the whole bar; only the cells are held to the
  // viewport's width.
  painter.setClipRect(QRect(origin, 0, view_->viewport()->width(), height()));
  painter.setFont(font());
  for (const auto& [column, shown] : cells_) {
    const QRect cell = CellRect(column);
    if (!cell.isValid()) continue;
    // An inset box: dark top and left, light bottom and right.
    painter.setPen(fill.darker(130));
    painter.drawLine(cell.topLeft(), cell.topRight());
    painter.drawLine(cell.topLeft(), cell.bottomLeft());
    painter.setPen(fill.lighter(105));
    painter.drawLine(cell.bottomLeft(), cell.bottomRight());
    painter.drawLine(cell.topRight(), cell.bottomRight());
    const QRect inner = cell.adjusted(3, 0, -3, 0);
    painter.setPen(text);
    // The cell supplies the horizontal alignment, and the vertical centring is added here.
    painter.drawText(inner, shown.alignment | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(shown.text, Qt::ElideRight, inner.width()));
  }
}

}  // namespace mirolet::grid
