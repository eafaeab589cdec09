#pragma once
// The pieces both main windows are built from: the frame, the File menu, the top band of
// instructions and the summary grid under it, so that the two programs look and behave alike.

#include <QPoint>
#include <QSize>
#include <QString>

class QAction;
class QLabel;
class QMainWindow;
class QMenu;
class QVBoxLayout;
class QWidget;

namespace mirolet::data {
class Database;
class Query;
}  // namespace mirolet::data

namespace mirolet::grid {
class DataGrid;
}

namespace mirolet::common {

struct FileMenu {
  QMenu* File1;
  QAction* LogIn1;
  QAction* Exit1;
};

// "File" with the login entry (its caption differs between the programs) and "Exit".
FileMenu AddFileMenu(QMainWindow& window, const QString& loginCaption);

// The 41-pixel band across the top: a raised panel with its caption centred in Arial bold,
// 16-pixel characters.
QLabel* MakeTopBand(QWidget* parent, const QString& caption);

struct MainWindowLook {
  QString title;
  QSize restoredSize;  // the frame's bounds when not maximised
  QPoint restoredPosition;
  QString loginCaption;
  QString bandCaption;
};

// What BuildMainWindow made: the menu, and the central widget's column with the band on top.
struct MainWindowBody {
  FileMenu menu;
  QWidget* central;
  QVBoxLayout* layout;
  QLabel* band;
};

// Title, the classic font, the frame's bounds, the File menu and the band, in both programs'
// order; the caller adds what goes under the band, then makes central the central widget.
MainWindowBody BuildMainWindow(QMainWindow& window, const MainWindowLook& look);

// Keeps the menu and the band in the window's members of the same names.
template <class Window>
void KeepMenuAndBand(Window& window, const MainWindowBody& body) {
  window.File1 = body.menu.File1;
  window.LogIn1 = body.menu.LogIn1;
  window.Exit1 = body.menu.Exit1;
  window.Panel1 = body.band;
}

// The summary grid under the band, stretched: read-only, named "cxGrid1", with the screen
// reader's name given, read texts for "the summary" and "Chart..." in its context menu.
grid::DataGrid* AddSummaryGrid(const MainWindowBody& body, const QString& accessibleName);

// The summary grid shows the query, its fields defined; a printed report names the practice
// the window is connected to.
void ShowSummary(grid::DataGrid& grid, data::Query& query, const data::Database& database);

}  // namespace mirolet::common
