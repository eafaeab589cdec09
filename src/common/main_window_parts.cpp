#include "common/main_window_parts.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

#include "common/fonts.h"
#include "common/menu_keys.h"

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
  band->setFont(MappedPixelFont("Arial", 16, true));
  return band;
}

}  // namespace mirolet::common
