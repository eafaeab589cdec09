/*
 * A strip with a clear button and a label, painted in the grid's style. SetText drives its
 * visibility: the bar starts hidden, appears with a text and hides again with an empty one. The
 * button changes nothing here; it emits ClearRequested, and the bar stays as it is until SetText
 * is called.
 */
#include "grid/filter_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace mirolet::grid {

FilterBar::FilterBar(QWidget* parent)
    : QWidget(parent), label_(new QLabel(this)), clear_(new QToolButton(this)) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 2);
  layout->setSpacing(6);
  clear_->setText(QStringLiteral("\u00D7"));
  clear_->setToolTip(QStringLiteral("Clear filter"));
  clear_->setAccessibleName(clear_->toolTip());  // not the glyph: a screen reader would say "times"
  clear_->setAutoRaise(true);
  // A click on the button leaves the keyboard focus where it was.
  clear_->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(clear_);
  layout->addWidget(label_, 1);
  // A filter value may contain characters such as "<b>"; plain text shows them literally instead
  // of as markup.
  label_->setTextFormat(Qt::PlainText);
  connect(clear_, &QToolButton::clicked, this, &FilterBar::ClearRequested);
  hide();
}

void FilterBar::SetStyle(const GridStyle& style) {
  style_ = style;
  label_->setFont(style.font.value_or(QFont()));
  QPalette p = label_->palette();
  if (style.textColor) p.setColor(QPalette::WindowText, *style.textColor);
  label_->setPalette(p);
  // The label repaints by itself, but the fill behind it is drawn in paintEvent from style_.
  update();
}

void FilterBar::SetText(const QString& text) {
  label_->setText(text);
  setVisible(!text.isEmpty());
}

QString FilterBar::Text() const {
  return label_->text();
}

void FilterBar::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  const QColor fill = style_.color.value_or(palette().color(QPalette::Window));
  painter.fillRect(rect(), fill);
  painter.setPen(fill.darker(140));
  painter.drawLine(rect().topLeft(), rect().topRight());
}

}  // namespace mirolet::grid
