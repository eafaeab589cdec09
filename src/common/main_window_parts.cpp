/*
 * Builds the parts the main windows share: the frame's size and place, the File menu, the raised
 * band and the summary grid below it. BuildMainWindow comes first, because AddSummaryGrid appends
 * to the layout it returns; ShowSummary then gives that grid its query and the practice name for
 * its reports.
 */
#include "common/main_window_parts.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QTableView>
#include <QVBoxLayout>

#include "chart/chart_offer.h"
#include "common/fonts.h"
#include "common/frame_fit.h"
#include "common/menu_keys.h"
#include "common/practice_name.h"
#include "grid/data_grid.h"

namespace mirolet::common {

FileMenu AddFileMenu(QMainWindow& window, const QString& loginCaption) {
  FileMenu menu{};
  // "&File": Alt+F opens it; the caption still reads "File".
  menu.File1 = window.menuBar()->addMenu("&File");
  menu.File1->setObjectName("File1");
  menu.LogIn1 = menu.File1->addAction(loginCaption);
  menu.LogIn1->setObjectName("LogIn1");
  menu.Exit1 = menu.File1->addAction("Exit");
  menu.Exit1->setObjectName("Exit1");
  EnableMenuKeys(*window.menuBar());
  return menu;
}

QLabel* MakeTopBand(QWidget* parent, const QString& caption) {
  auto* band = new QLabel(caption, parent);
  band->setObjectName("Panel1");
  band->setAlignment(Qt::AlignCenter);
  band->setFixedHeight(41);
  band->setFrameStyle(QFrame::Panel | QFrame::Raised);
  band->setFont(MappedPixelFont("Arial", 16, FontWeight::Bold));
  return band;
}

MainWindowBody BuildMainWindow(QMainWindow& window, const MainWindowLook& look) {
  window.setWindowTitle(look.title);
  window.setFont(ClassicFont());
  // Not kept in a variable: the window owns it and it works as an event filter. The size is the
  // frame's, and the user can still resize the window.
  new FrameFit(window, {.size = look.restoredSize, .topLeft = look.restoredPosition});
  MainWindowBody body{};
  body.menu = AddFileMenu(window, look.loginCaption);
  // Only made a child here; setting it as the window's central widget is left to the caller.
  body.central = new QWidget(&window);
  body.layout = new QVBoxLayout(body.central);
  body.layout->setContentsMargins(0, 0, 0, 0);
  body.layout->setSpacing(0);
  body.band = MakeTopBand(body.central, look.bandCaption);
  body.layout->addWidget(body.band);
  return body;
}

grid::DataGrid* AddSummaryGrid(const MainWindowBody& body, const QString& accessibleName) {
  auto* grid = new grid::DataGrid(body.central);
  grid->setObjectName("cxGrid1");
  grid->View()->setAccessibleName(accessibleName);
  grid->SetEditable(false);
  grid->SetReadTexts({"the summary", "Reading the summary was stopped; no figures are shown."});
  chart::OfferChart(*grid);
  // The stretch gives the grid the height the fixed band leaves: with nothing else added, 600
  // pixels leave 559.
  body.layout->addWidget(grid, 1);
  return grid;
}

void ShowSummary(grid::DataGrid& grid, data::Query& query, const data::Database& database) {
  grid.SetDataSet(&query);
  grid.SetReportSource(PracticeNameOf(database));
}

}  // namespace mirolet::common
