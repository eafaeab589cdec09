#pragma once
// A program's start-up, the same in both: the application made around the message loop, then
// the main window made, shown and run until it closes. Creating the main window also creates its
// data-access components, which load the client library; when that fails nothing can be done:
// the user is told, and the program ends.

#include <QApplication>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <variant>

#include "common/error_display.h"

namespace mirolet::common {

// The exit code of a program that could not start.
inline constexpr int kStartFailedExitCode = 1;

// What main() does in both programs: the termination signals held before any thread exists,
// the Qt platform chosen, then the application, the watch for an end from outside and the wait
// for the server, in that order, around run (the main window's start-up), whose code it returns.
// A signal ends the message loop with 0.
int RunApplication(int& argc, char** argv, const std::function<int()>& run);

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

enum class ShowAs { Normal, Maximised };

// Makes the main window and keeps it in mainForm (the window clears it as it goes), runs
// beforeShow on it, shows it and runs the message loop until it ends; what beforeShow gives back
// lives until then. Needs a QApplication; returns the program's exit code.
template <class Form, class BeforeShow>
int RunMainForm(Form*& mainForm, ShowAs showAs, BeforeShow beforeShow) {
  auto form = CreateMainForm<Form>();
  if (!form) return kStartFailedExitCode;
  mainForm = form.get();
  [[maybe_unused]] const auto keptWhileRunning = beforeShow(*form);
  if (showAs == ShowAs::Maximised)
    form->showMaximized();
  else
    form->show();
  return QApplication::exec();
}

template <class Form>
int RunMainForm(Form*& mainForm, ShowAs showAs) {
  return RunMainForm(mainForm, showAs, [](Form&) { return std::monostate(); });
}

}  // namespace mirolet::common
