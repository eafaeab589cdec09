#pragma once
// A start-up probe's signal: when its main window has been painted for the first time, it
// writes one byte to its standard output and ends the process at once.

class QWidget;

namespace mirolet::bench {

// Install before the window is shown.
void ReportFirstPaint(QWidget& window);

}  // namespace mirolet::bench
