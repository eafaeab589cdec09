/*
 * Holds one lasting set of actions and builds a fresh popup from them at each opening. The actions
 * belong to this object, which belongs to the view, so closing a menu leaves them and their
 * connections intact. Some are also added to the view itself, which lets their shortcuts work with
 * no menu open.
 */
#include "grid/grid_menu.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace mirolet::grid {

GridMenu::GridMenu(QWidget* view)
    : QObject(view),
      view_(view),
      copy_(new QAction(QStringLiteral("&Copy"), this)),
      selectAll_(new QAction(QStringLiteral("Select &all"), this)),
      preview_(new QAction(QStringLiteral("Print pre&view..."), this)),
      print_(new QAction(QStringLiteral("&Print..."), this)),
      pdf_(new QAction(QStringLiteral("Save as P&DF..."), this)),
      sortUp_(new QAction(QStringLiteral("&Sort ascending"), this)),
      sortDown_(new QAction(QStringLiteral("Sort desce&nding"), this)),
      sortNone_(new QAction(QStringLiteral("No sor&ting"), this)),
      filterList_(new QAction(QStringLiteral("&Filter list..."), this)),
      spreadsheet_(new QAction(QStringLiteral("Save as Spreads&heet..."), this)) {

  // The view handles Ctrl+C and Ctrl+A itself (an open editor keeps them for its text): the
  // menu only shows them.
  copy_->setShortcut(QKeySequence::Copy);
  // Copy and Select all are not added to the view, so their shortcuts don't compete with its own
  // key handling.
  copy_->setShortcutContext(Qt::WidgetShortcut);
  selectAll_->setShortcut(QKeySequence::SelectAll);
  selectAll_->setShortcutContext(Qt::WidgetShortcut);
  print_->setShortcut(QKeySequence::Print);
  print_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  // A shortcut works through the widgets its action was added to; without this, Ctrl+P would have
  // no tie to the view's focus.
  view_->addAction(print_);
  spreadsheet_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  spreadsheet_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  view_->addAction(spreadsheet_);
}

void GridMenu::AddWindowAction(QAction* action) {
  // Replaces whatever context the caller had set.
  action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  view_->addAction(action);
  // Only the pointer is kept and ownership stays with the caller, so the action must live as long
  // as menus can be opened.
  windowActions_.append(action);
}

void GridMenu::AddColumnAction(QAction* action) {
  action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  view_->addAction(action);
  columnActions_.append(action);
}

QMenu* GridMenu::Open(const QPoint& globalPos) {
  auto* menu = new QMenu(view_);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  if (!windowActions_.isEmpty()) {
    menu->addActions(windowActions_);
    menu->addSeparator();
  }
  menu->addAction(copy_);
  menu->addAction(selectAll_);
  menu->addSeparator();
  menu->addAction(sortUp_);
  menu->addAction(sortDown_);
  menu->addAction(sortNone_);
  menu->addAction(filterList_);
  menu->addSeparator();
  menu->addAction(preview_);
  menu->addAction(print_);
  menu->addAction(pdf_);
  menu->addAction(spreadsheet_);
  menu->addActions(columnActions_);
  // Returns at once with the menu still open. The menu deletes itself on closing, so callers must
  // not hold on to the pointer.
  menu->popup(globalPos);
  return menu;
}

}  // namespace mirolet::grid
