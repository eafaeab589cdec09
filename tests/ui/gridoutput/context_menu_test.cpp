// A grid's context menu: opened with a right click and with the menu key, the window's own
// items above the grid's, shortcuts shown, items that do what they say.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QPrintDialog>
#include <QScreen>
#include <QTableView>
#include <QTest>

#include "grid_fixtures.h"
#include "grid_menu_input.h"
#include "support/qt_printers.h"
#include "support/ui_test_support.h"

using grid_test::Summary;
using namespace grid_output_test;

namespace {

// The centre of the row's first cell in viewport coordinates, which is what RightClick expects.
// The row has to be scrolled into view for the point to be clickable.
QPoint RowPoint(QTableView* view, int row) {
  return view->visualRect(view->model()->index(row, 0)).center();
}

}  // namespace

TEST(GridContextMenu, OpensWithRightClickAndMenuKeyWindowItemsFirstShortcutsShown) {
  int detailsShown = 0;
  Summary s(Summary::StandardRows());  // made after the count, so that its action goes first
  s.query->Open();
  auto* details = new QAction(QStringLiteral("&Details..."), &s.grid);
  details->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
  QObject::connect(details, &QAction::triggered, &s.grid, [&] { ++detailsShown; });
  s.grid.AddContextAction(details);
  ASSERT_TRUE(mirolet::test::ShowActive(s.grid));
  QTableView* view = s.grid.View();
  view->setFocus();

  const QStringList expected = {"Details...\tCtrl+D",
                                "-",
                                "Copy\tCtrl+C",
                                "Select all\tCtrl+A",
                                "-",
                                "Sort ascending",
                                "Sort descending",
                                "No sorting",
                                "Filter list...",
                                "-",
                                "Print preview...",
                                "Print...\tCtrl+P",
                                "Save as PDF...",
                                "Save as Spreadsheet...\tCtrl+Shift+S"};
  QMenu* menu = RightClick(view, RowPoint(view, 2));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(MenuItems(menu), expected);
  if (const QByteArray shots = qgetenv("MIROLET_SCREENSHOT_DIR"); !shots.isEmpty())
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        QDir(QString::fromLocal8Bit(shots)).filePath("grid-context-menu.png"));
  // The right click made its row current, as the copy will take it.
  EXPECT_EQ(view->currentIndex().row(), 2);
  ClickItem(menu, "Details...");
  EXPECT_EQ(detailsShown, 1);

  menu = PressMenuKey(view);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(MenuItems(menu), expected);
  // From the keyboard the menu opens at the current row.
  const QRect row = view->visualRect(view->model()->index(2, 0));
  EXPECT_LE(std::abs(menu->pos().y() - view->viewport()->mapToGlobal(row.center()).y()), 2);
  QTest::keyClick(menu, Qt::Key_Escape);
  EXPECT_TRUE(
      mirolet::test::WaitUntil([] { return QApplication::activePopupWidget() == nullptr; }));

  // The window's item works from the keyboard while the view has the focus.
  QTest::keyClick(view, Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(detailsShown, 2);
}

TEST(GridContextMenu, CopyAndSelectAllFromTheMenu) {
  Summary s(Summary::StandardRows());
  s.query->Open();
  ASSERT_TRUE(mirolet::test::ShowActive(s.grid));
  QTableView* view = s.grid.View();
  view->setFocus();
  // Emptied first, so that text found later can only come from the copies made here.
  QApplication::clipboard()->clear();

  ClickItem(RightClick(view, RowPoint(view, 3)), "Copy");
  EXPECT_EQ(QApplication::clipboard()->text().split('\n').value(1).section('\t', 0, 0), "Delta");
  EXPECT_EQ(QApplication::clipboard()->text().split('\n').size(), 3);  // header, row, end

  // The second right click lands on a row that is already selected and must leave the selection
  // whole. If it reduced it to that row, the copy would split into 3 parts instead of 7.
  ClickItem(RightClick(view, RowPoint(view, 0)), "Select all");
  ClickItem(RightClick(view, RowPoint(view, 0)), "Copy");
  const QStringList lines = QApplication::clipboard()->text().split('\n');
  // Fatal on a mismatch, because the lines below are read by index.
  ASSERT_EQ(lines.size(), 7);  // header, five rows, the last line's end
  EXPECT_EQ(lines[1].section('\t', 0, 0), "Alpha");
  EXPECT_EQ(lines[5].section('\t', 0, 0), "Caf\u00E9");
}

// Both routes must lead to the same dialog, which is rejected at once so that nothing is printed.
TEST(GridContextMenu, PrintOpensThePrintDialogFromMenuAndCtrlP) {
  Summary s(Summary::StandardRows());
  s.query->Open();
  ASSERT_TRUE(mirolet::test::ShowActive(s.grid));
  QTableView* view = s.grid.View();
  view->setFocus();

  for (const bool fromMenu : {true, false}) {
    SCOPED_TRACE(fromMenu ? "menu" : "Ctrl+P");
    QString title;
    // Set up before the click or key press, because a modal dialog can hold up the call that opens
    // it until it is closed.
    auto seen = mirolet::test::OnNextModal<QPrintDialog>([&](QPrintDialog* dialog) {
      title = dialog->windowTitle();
      dialog->reject();
    });
    if (fromMenu)
      ClickItem(RightClick(view, RowPoint(view, 0)), "Print...");
    else
      QTest::keyClick(view, Qt::Key_P, Qt::ControlModifier);
    // The title is filled in by the handler, so it is compared only once the handler has run.
    ASSERT_TRUE(mirolet::test::WaitUntil([&] { return *seen; }));
    EXPECT_EQ(title, "Print");
  }
}
