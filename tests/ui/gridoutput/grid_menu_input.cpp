#include "grid_menu_input.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QProcess>
#include <QTableView>
#include <QTest>
#include <QWindow>

#include "support/ui_test_support.h"

namespace grid_output_test {

namespace {

QMenu* WaitForMenu() {
  QMenu* menu = nullptr;
  mirolet::test::WaitUntil([&] {
    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return menu != nullptr && menu->isVisible();
  });
  if (menu == nullptr) ADD_FAILURE() << "no context menu opened";
  return menu;
}

QString Plain(QString text) {
  return text.remove(QLatin1Char('&'));
}

}  // namespace

QMenu* RightClick(QTableView* view, const QPoint& inViewport) {
  QWidget* top = view->window();
  const QPoint at = view->viewport()->mapTo(top, inViewport);
  QTest::mouseClick(top->windowHandle(), Qt::RightButton, {}, at);
  return WaitForMenu();
}

QMenu* PressMenuKey(QTableView* view) {
  // The X server's own key (through its test extension): the platform turns the menu key into
  // a context menu request for the widget with the focus, which a key event sent inside Qt
  // would not do.
  if (!view->isActiveWindow() ||
      QProcess::execute(QStringLiteral("xdotool"),
                        {QStringLiteral("key"), QStringLiteral("Menu")}) != 0) {
    ADD_FAILURE() << "could not press the menu key (window active: " << view->isActiveWindow()
                  << ")";
    return nullptr;
  }
  return WaitForMenu();
}

QStringList MenuItems(const QMenu* menu) {
  QStringList items;
  for (const QAction* action : menu->actions()) {
    if (action->isSeparator()) {
      items << QStringLiteral("-");
      continue;
    }
    QString item = Plain(action->text());
    if (!action->shortcut().isEmpty())
      item += QLatin1Char('\t') + action->shortcut().toString(QKeySequence::PortableText);
    items << item;
  }
  return items;
}

void ClickItem(QMenu* menu, const QString& text) {
  if (menu == nullptr) {
    ADD_FAILURE() << "no menu to choose " << text.toStdString() << " from";
    return;
  }
  for (QAction* action : menu->actions()) {
    if (Plain(action->text()) != text) continue;
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
    return;
  }
  ADD_FAILURE() << "no menu item " << text.toStdString();
  menu->close();
}

}  // namespace grid_output_test
