#pragma once
// Creating a program's main window also creates its data-access components, which load the
// client library. When that fails nothing can be done: the user is told, and the program ends.

#include <QString>

#include <exception>
#include <memory>

#include "common/error_display.h"

namespace mirolet::common {

// The exit code of a program that could not start.
inline constexpr int kStartFailedExitCode = 1;

// The new main window, or null after an "Application Error" box has shown why there is none.
template <class Form>
std::unique_ptr<Form> CreateMainForm() {
  try {
    return std::make_unique<Form>();
  } catch (const std::exception& e) {
    ShowApplicationError(QString::fromUtf8(e.what()));
    return nullptr;
  }
}

}  // namespace mirolet::common
