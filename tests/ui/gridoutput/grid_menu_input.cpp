/*
 * Drives a shown grid by mouse and keyboard and reads back the menus and lists that open.
 * RightClick and PressMenuKey both end in WaitForMenu, and the menu they return goes on to
 * MenuItems or ClickItem. ClickItem takes a null menu and reports it, while MenuItems needs a real
 * one. The fatal checks in the filtering functions leave only the function they stand in, so a
 * caller that must stop too has to check for failures itself.
 */
#include "grid_menu_input.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QTableView>
#include <QTest>
#include <QWindow>

#include "grid/filter_header.h"
#include "grid/filter_popup.h"
#include "grid_fixtures.h"
#include "support/ui_test_support.h"

namespace grid_output_test {

// Polls, as the menu may open only after the input has been processed. The cast gives null for
// popups of another kind, such as a filter list.
QMenu* WaitForMenu() {
  QMenu* menu = nullptr;
  mirolet::test::WaitUntil([&] {
    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    return menu != nullptr && menu->isVisible();
  });
  if (menu == nullptr) ADD_FAILURE() << "no context menu opened";
  return menu;
}

namespace {

// Takes a copy because remove changes the string in place: "&Details..." becomes "Details...".
QString Plain(QString text) {
  return text.remove(QLatin1Char('&'));
}

}  // namespace

// The click goes to the native window, so the point is mapped from the viewport to the top-level
// widget. The view must have been shown, as there is no window handle before that.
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
    // Portable text keeps the key names the same in every language, as in "Copy\tCtrl+C".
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
  // The menu is closed after a miss, so that an open popup does not swallow the input of later
  // steps.
  ADD_FAILURE() << "no menu item " << text.toStdString();
  menu->close();
}

void ClickHeader(grid_test::Summary& s, const char* column) {
  mirolet::grid::FilterHeaderView* header = s.grid.Header();
  const int logical = s.Column(column);
  // The section's position already allows for scrolling and moved columns.
  const QPoint at(header->sectionViewportPosition(logical) + 10, header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

void ChooseFilter(grid_test::Summary& s, const char* column, const QString& entry) {
  mirolet::grid::FilterHeaderView* header = s.grid.Header();
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    header->FilterButtonRect(s.Column(column)).center());
  mirolet::grid::FilterPopup* popup = nullptr;
  ASSERT_TRUE(grid_test::ProcessUntil([&] {
    popup = qobject_cast<mirolet::grid::FilterPopup*>(QApplication::activePopupWidget());
    return popup != nullptr && popup->isVisible();
  }));
  // Exactly one entry may match, so the click cannot land on a namesake.
  const auto items = popup->List()->findItems(entry, Qt::MatchExactly);
  ASSERT_EQ(items.size(), 1);
  QTest::mouseClick(popup->List()->viewport(), Qt::LeftButton, {},
                    popup->List()->visualItemRect(items.front()).center());
}

// The grid is shown first, because clicks need laid-out header sections.
void ShowBalancedMostTreatmentsFirst(grid_test::Summary& s) {
  s.grid.setWindowTitle("Health Company Payments Checker");
  s.grid.SetReportSource([] { return QStringLiteral("localhost:/srv/practices/north.fdb"); });
  ASSERT_TRUE(mirolet::test::ShowActive(s.grid));
  ClickHeader(s, "cxGrid1DBTableView1NUMTREAT");
  ClickHeader(s, "cxGrid1DBTableView1NUMTREAT");
  ChooseFilter(s, "cxGrid1DBTableView1DBColumn2", "Yes");
}

}  // namespace grid_output_test
