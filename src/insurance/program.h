#pragma once
// The payments checker's start-up, apart from main() so that a test can watch its order.

namespace mirolet::insurance {

// Creates the main window, then the hidden login dialog that makes sure the settings key
// exists, then shows the window and runs the message loop until it closes. Needs a
// QApplication; returns the program's exit code.
int RunProgram();

}  // namespace mirolet::insurance
