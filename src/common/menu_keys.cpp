#include "common/menu_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QProxyStyle>

namespace mirolet::common {
namespace {

// The application's style, but with the menu bar's Alt navigation on.
class AltNavigationStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returned) const override {
    if (hint == QStyle::SH_MenuBar_AltKeyNavigation) return 1;
    return QProxyStyle::styleHint(hint, option, widget, returned);
  }
};

// F10 in the bar's window does what a lone Alt does: the bar is told of an Alt pressed and
// released, through the same filter that watches the window for it.
class F10Filter : public QObject {
 public:
  explicit F10Filter(QMenuBar& bar) : QObject(&bar), bar_(bar) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
      return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_F10 || key->modifiers() != Qt::NoModifier) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != bar_.window() || !bar_.isVisible() ||
        QApplication::activePopupWidget() != nullptr)
      return false;
    if (event->type() == QEvent::ShortcutOverride) {
      event->accept();  // no shortcut of the window takes F10 first
      return false;
    }
    // A key event for Alt itself reads its modifiers with Alt toggled: none given, Alt read.
    QKeyEvent altDown(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
    QKeyEvent altUp(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QObject& filter = bar_;
    filter.eventFilter(bar_.window(), &altDown);
    filter.eventFilter(bar_.window(), &altUp);
    return true;
  }

 private:
  QMenuBar& bar_;
};

}  // namespace

void EnableMenuKeys(QMenuBar& bar) {
  auto* style = new AltNavigationStyle;
  style->setParent(&bar);  // a widget's style is not owned by the widget
  bar.setStyle(style);
  qApp->installEventFilter(new F10Filter(bar));
}

}  // namespace mirolet::common
