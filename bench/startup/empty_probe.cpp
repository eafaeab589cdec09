// Start-up probe: an empty Qt main window, the reference for the programs' start-up.
#include <QApplication>
#include <QMainWindow>

#include "first_paint.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  mirolet::bench::ReportFirstPaint(window);
  window.show();
  return app.exec();
}
