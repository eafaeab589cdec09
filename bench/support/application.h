#pragma once
// main() of a benchmark program that needs widgets.

#include "options.h"

namespace mirolet::bench {

// Runs body under a QApplication on the offscreen platform (unless another one is asked for),
// with settings in a folder of its own; an error is printed under the program's name and
// gives exit code 1.
int RunWithApplication(int argc, char** argv, const char* program,
                       int (*body)(const Options& options));

}  // namespace mirolet::bench
