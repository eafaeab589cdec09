#pragma once
// A grid's context menu, opened by a right click, the keyboard's menu key or Shift+F10: the
// window's own items first (above a separator), then Copy, Select all, the focused column's
// sorting (ascending, descending, none) and filter list, Print preview, Print, Save as PDF,
// Save as Spreadsheet and the items that apply to the focused column, with their shortcuts
// shown. Print (Ctrl+P), Save as Spreadsheet
// (Ctrl+Shift+S) and the window's items also work from the keyboard while the view has the
// focus; Copy and Select all are the view's own keys.

#include <QList>
#include <QObject>
#include <QPoint>

class QAction;
class QMenu;
class QWidget;

namespace mirolet::grid {

class GridMenu : public QObject {
  Q_OBJECT

 public:
  explicit GridMenu(QWidget* view);

  void AddWindowAction(QAction* action);
  // An item that works on the focused column; it goes last, with the output items. Its
  // shortcut also works while the view has the focus.
  void AddColumnAction(QAction* action);
  // Opens the menu at a global position; it goes when it closes.
  QMenu* Open(const QPoint& globalPos);

  QAction* Copy() const { return copy_; }
  QAction* SelectAll() const { return selectAll_; }
  QAction* PrintPreview() const { return preview_; }
  QAction* Print() const { return print_; }
  QAction* SaveAsPdf() const { return pdf_; }
  QAction* SortAscending() const { return sortUp_; }
  QAction* SortDescending() const { return sortDown_; }
  QAction* NoSorting() const { return sortNone_; }
  QAction* FilterList() const { return filterList_; }
  QAction* SaveAsSpreadsheet() const { return spreadsheet_; }

 private:
  QWidget* view_;
  QList<QAction*> windowActions_;
  QList<QAction*> columnActions_;
  QAction* copy_;
  QAction* selectAll_;
  QAction* preview_;
  QAction* print_;
  QAction* pdf_;
  QAction* sortUp_;
  QAction* sortDown_;
  QAction* sortNone_;
  QAction* filterList_;
  QAction* spreadsheet_;
};

}  // namespace mirolet::grid
