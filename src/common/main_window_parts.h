#pragma once
// The pieces both main windows are built from: the File menu and the top band of
// instructions, so that the two programs look and behave alike.

#include <QString>

class QAction;
class QLabel;
class QMainWindow;
class QMenu;
class QWidget;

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

}  // namespace mirolet::common
