/*
 * Draws a row of small tool buttons and decides which of them can be pressed. The bar keeps no
 * record of the query: its owner hands a NavigatorState to Update after a change, and a pure
 * function turns that into each button's enabling. Clicks leave through one signal carrying the
 * button, so acting on them is the receiver's part. The enum's values serve as loop counter, array
 * index and screen order, so they must run from 0 without gaps and agree with
 * kNavigatorButtonCount.
 */
#include "grid/navigator_bar.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolButton>

#include <array>

namespace mirolet::grid {

namespace {

constexpr int kIconSize = 16;

// A small drawn glyph for each button, in the palette's text colour (grey when disabled).
QIcon Glyph(NavigatorButton which) {
  QIcon icon;
  // Two pixmaps per icon: given one for the disabled mode, Qt shows it as drawn instead of greying
  // the normal one itself.
  for (const bool enabled : {true, false}) {
    QPixmap pixmap(kIconSize, kIconSize);
    // A new pixmap's contents are undefined, so it must be cleared before a glyph is drawn over
    // it.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QColor ink = enabled ? QColor(0, 0, 0) : QColor(160, 160, 160);
    p.setPen(QPen(ink, 1.6));
    p.setBrush(ink);
    // Points left when tip is less than base and right when it is greater: (5.5, 11.5) is First's
    // arrow, (11.5, 5.5) Next's. The height is fixed, y from 4 to 12 around the icon's middle at
    // 8.
    auto triangle = [&](double tip, double base) {
      QPainterPath path;
      path.moveTo(base, 4);
      path.lineTo(base, 12);
      path.lineTo(tip, 8);
      path.closeSubpath();
      p.drawPath(path);
    };
    switch (which) {
      case NavigatorButton::First:
        p.drawLine(QPointF(4, 4), QPointF(4, 12));
        triangle(5.5, 11.5);
        break;
      case NavigatorButton::Prior:
        triangle(4.5, 10.5);
        break;
      case NavigatorButton::Next:
        triangle(11.5, 5.5);
        break;
      case NavigatorButton::Last:
        triangle(10.5, 4.5);
        p.drawLine(QPointF(12, 4), QPointF(12, 12));
        break;
      case NavigatorButton::Delete:
        p.drawLine(QPointF(3.5, 8), QPointF(12.5, 8));
        break;
      case NavigatorButton::Edit: {
        QPainterPath path;
        path.moveTo(3.5, 11);
        path.lineTo(12.5, 11);
        path.lineTo(8, 5);
        path.closeSubpath();
        p.drawPath(path);
        break;
      }
      case NavigatorButton::Post:
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(ink, 2));
        p.drawPolyline(QPolygonF({QPointF(3.5, 8.5), QPointF(6.5, 11.5), QPointF(12.5, 4.5)}));
        break;
      case NavigatorButton::Cancel:
        p.setPen(QPen(ink, 2));
        p.drawLine(QPointF(4.5, 4.5), QPointF(11.5, 11.5));
        p.drawLine(QPointF(11.5, 4.5), QPointF(4.5, 11.5));
        break;
      case NavigatorButton::Refresh: {
        p.setBrush(Qt::NoBrush);
        // Angles are in sixteenths of a degree, counterclockwise from three o'clock: the arc
        // starts at 60 and sweeps 280 to end at 340, leaving an 80 degree gap at the right. The
        // arrowhead below sits on the 60 degree end.
        p.drawArc(QRectF(3.5, 3.5, 9, 9), 60 * 16, 280 * 16);
        p.setBrush(ink);
        QPainterPath head;
        head.moveTo(9.5, 1.5);
        head.lineTo(13, 4.5);
        head.lineTo(9, 6.5);
        head.closeSubpath();
        p.drawPath(head);
        break;
      }
    }
    // Painting must be over before the icon takes the pixmap, and p would otherwise stay active
    // until the end of the loop body.
    p.end();
    icon.addPixmap(pixmap, enabled ? QIcon::Normal : QIcon::Disabled);
  }
  return icon;
}

// The names are set as Qt object names, by which style sheets and findChild can reach a button.
// They must stay Latin-1, as the constructor reads them so.
const char* ObjectName(NavigatorButton which) {
  switch (which) {
    case NavigatorButton::First:
      return "First";
    case NavigatorButton::Prior:
      return "Prior";
    case NavigatorButton::Next:
      return "Next";
    case NavigatorButton::Last:
      return "Last";
    case NavigatorButton::Delete:
      return "Delete";
    case NavigatorButton::Edit:
      return "Edit";
    case NavigatorButton::Post:
      return "Post";
    case NavigatorButton::Cancel:
      return "Cancel";
    case NavigatorButton::Refresh:
      return "Refresh";
  }
  return "";
}

}  // namespace

QString NavigatorBar::Hint(NavigatorButton which) {
  switch (which) {
    case NavigatorButton::First:
      return QStringLiteral("First record");
    case NavigatorButton::Prior:
      return QStringLiteral("Prior record");
    case NavigatorButton::Next:
      return QStringLiteral("Next record");
    case NavigatorButton::Last:
      return QStringLiteral("Last record");
    case NavigatorButton::Delete:
      return QStringLiteral("Delete record");
    case NavigatorButton::Edit:
      return QStringLiteral("Edit record");
    case NavigatorButton::Post:
      return QStringLiteral("Post edit");
    case NavigatorButton::Cancel:
      return QStringLiteral("Cancel edit");
    case NavigatorButton::Refresh:
      return QStringLiteral("Refresh record");
  }
  return {};
}

// Rows count from 0. With rowCount 5, row 0 turns off First and Prior, and row 4 turns off Next
// and Last (4 < 4 fails); with a single row all four are off.
bool NavigatorBar::Enabled(NavigatorButton which, const NavigatorState& s) {
  // Every button needs a current row, so a closed query, an empty one or row -1 disables the whole
  // bar.
  const bool rows = s.active && s.rowCount > 0 && s.row >= 0;
  switch (which) {
    case NavigatorButton::First:
    case NavigatorButton::Prior:
      return rows && s.row > 0;
    case NavigatorButton::Next:
    case NavigatorButton::Last:
      return rows && s.row < s.rowCount - 1;
    case NavigatorButton::Delete:
      return rows && s.editable;
    case NavigatorButton::Edit:
      return rows && s.editable && !s.editing;
    case NavigatorButton::Post:
    case NavigatorButton::Cancel:
      // Does not ask for editable: an edit already begun can still be posted or cancelled after
      // editing is switched off.
      return rows && s.editing;
    case NavigatorButton::Refresh:
      return rows && !s.editing;
  }
  return false;
}

namespace {

// The glyphs, drawn once for the program and shared by every bar: Qt's pixmap cache keeps what
// an icon painted under the icon's identity, so icons drawn anew for each bar would leave those
// of every window closed in it (up to its limit). Owned by the application, so that they go
// while it is still there.
const QIcon& SharedGlyph(NavigatorButton which) {
  struct Glyphs : QObject {
    using QObject::QObject;
    std::array<QIcon, kNavigatorButtonCount> icons;
  };
  // The QPointer turns null when the application deletes the glyphs, so a later application object
  // gets a fresh set instead of a dangling pointer.
  static QPointer<Glyphs> glyphs;
  if (glyphs.isNull()) {
    glyphs = new Glyphs(QCoreApplication::instance());
    for (int i = 0; i < kNavigatorButtonCount; ++i)
      glyphs->icons[static_cast<std::size_t>(i)] = Glyph(static_cast<NavigatorButton>(i));
  }
  return glyphs->icons[static_cast<std::size_t>(which)];
}

}  // namespace

NavigatorBar::NavigatorBar(QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(2, 1, 2, 1);
  layout->setSpacing(1);
  for (int i = 0; i < kNavigatorButtonCount; ++i) {
    const auto which = static_cast<NavigatorButton>(i);
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(ObjectName(which)));
    button->setIcon(SharedGlyph(which));
    button->setIconSize(QSize(kIconSize, kIconSize));
    button->setToolTip(Hint(which));
    button->setAccessibleName(Hint(which));
    button->setAutoRaise(true);
    // Post alone is reached with Tab (Space presses it); a click takes the focus from none.
    button->setFocusPolicy(which == NavigatorButton::Post ? Qt::TabFocus : Qt::NoFocus);
    // Replaces the tooltip set above; the accessible name keeps the plain hint without the key.
    if (which == NavigatorButton::Post) button->setToolTip(Hint(which) + " (Ctrl+Enter)");
    // Matches what a default NavigatorState gives, so nothing can be clicked before the first
    // Update.
    button->setEnabled(false);
    // The button is captured by value, since the loop's variable is gone by the time of a click.
    connect(button, &QToolButton::clicked, this, [this, which] { emit Clicked(which); });
    layout->addWidget(button);
    // A gap between moving and changing, as the toolkit's navigator groups them.
    if (which == NavigatorButton::Last || which == NavigatorButton::Cancel) layout->addSpacing(6);
    buttons_[static_cast<std::size_t>(i)] = button;
  }
  layout->addStretch(1);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Sets every button from the state alone, so calls may be repeated or come in any order; the last
// state wins.
void NavigatorBar::Update(const NavigatorState& state) {
  for (int i = 0; i < kNavigatorButtonCount; ++i)
    buttons_[static_cast<std::size_t>(i)]->setEnabled(
        Enabled(static_cast<NavigatorButton>(i), state));
}

}  // namespace mirolet::grid
