/*
 * A line edit for dates with a calendar in a popup. Typed text is kept as text and is parsed here
 * only to pick the day the calendar opens on. OpenCalendar places and shows the popup; a day
 * picked there goes to Choose, which writes it back as text, marks the edit modified and emits
 * DateChosen. SetDate writes in the same short format but leaves the text unmodified, so
 * isModified() tells a user's change from a loaded value.
 */
#include "grid/date_editor.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFrame>
#include <QKeyEvent>
#include <QLocale>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "grid/typed_date.h"

namespace mirolet::grid {

namespace {

QString ShortFormat() {
  return QLocale::system().dateFormat(QLocale::ShortFormat);
}

}  // namespace

DateEditor::DateEditor(QWidget* parent)
    : QLineEdit(parent),
      // A child of the editor, so that the view does not take the calendar's focus for the
      // editor being left.
      popup_(new QFrame(this, Qt::Popup)),
      calendar_(new QCalendarWidget(popup_)) {
  setAccessibleDescription(QStringLiteral("Date, typed as %1").arg(ShortFormat()));
  popup_->setFrameShape(QFrame::Box);
  auto* layout = new QVBoxLayout(popup_);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->addWidget(calendar_);
  calendar_->setGridVisible(true);
  calendar_->setLocale(QLocale::system());
  calendar_->setAccessibleName(QStringLiteral("Calendar"));
  // clicked covers the mouse and activated covers Enter on the selected day, so both lead to
  // Choose.
  connect(calendar_, &QCalendarWidget::clicked, this, &DateEditor::Choose);
  connect(calendar_, &QCalendarWidget::activated, this, &DateEditor::Choose);
  QAction* open = addAction(style()->standardIcon(QStyle::SP_ArrowDown), TrailingPosition);
  open->setText(QStringLiteral("Choose from the calendar"));
  open->setToolTip(QStringLiteral("Choose from the calendar (Alt+Down)"));
  connect(open, &QAction::triggered, this, &DateEditor::OpenCalendar);
}

void DateEditor::SetDate(const QDate& date) {
  setText(date.isValid() ? QLocale::system().toString(date, ShortFormat()) : QString());
  setModified(false);
}

bool DateEditor::CalendarOpen() const {
  return popup_->isVisible();
}

void DateEditor::OpenCalendar() {
  // The calendar opens on the date typed so far, else today.
  const TypedDate typed = ReadTypedDate(text(), QLocale::system(), QDate::currentDate());
  const QDate shown = typed.kind == TypedDate::Kind::Date ? typed.date : QDate::currentDate();
  calendar_->setSelectedDate(shown);
  // The popup is sized before it is placed, because the position below depends on its width and
  // height.
  popup_->adjustSize();
  QPoint at = mapToGlobal(QPoint(0, height()));
  if (const QScreen* screen = this->screen()) {
    const QRect room = screen->availableGeometry();
    // With no room below, the popup goes above the editor: for a screen bottom of 1040, an editor
    // from 978 to 1000 and a popup 200 high, 1200 is past 1040, so the top becomes 978 - 200 =
    // 778.
    if (at.y() + popup_->height() > room.bottom())
      at.setY(mapToGlobal(QPoint(0, 0)).y() - popup_->height());
    at.setX(qBound(room.left(), at.x(), room.right() - popup_->width()));
  }
  popup_->move(at);
  popup_->show();
  calendar_->setFocus(Qt::PopupFocusReason);
}

void DateEditor::Choose(QDate date) {
  popup_->hide();
  // Focus returns to the editor before the date is checked, so an invalid date still closes the
  // calendar and leaves the text alone.
  setFocus(Qt::PopupFocusReason);
  if (!date.isValid()) return;
  setText(QLocale::system().toString(date, ShortFormat()));
  // setText() clears the modified flag, so it has to be set again after the text.
  setModified(true);
  emit DateChosen();
}

void DateEditor::keyPressEvent(QKeyEvent* event) {
  // Arrow keys can carry the keypad modifier, which must not stop Alt+Down from matching.
  const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
  if ((event->key() == Qt::Key_Down && modifiers == Qt::AltModifier) ||
      (event->key() == Qt::Key_F4 && modifiers == Qt::NoModifier)) {
    OpenCalendar();
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

}  // namespace mirolet::grid
