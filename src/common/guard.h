#pragma once
// Every handler bound to a window event runs its body through Guarded, so that no exception
// crosses Qt's event dispatch or a nested modal loop.

#include "common/error_display.h"
#include "common/inform_and_confirm.h"

#include <QObject>
#include <QString>

#include <exception>
#include <utility>

namespace mirolet::common {

// The text shown for an error that carries no message of its own.
inline const QString kUnknownErrorText = QStringLiteral("Unknown error");

// Runs body; an error ends it and is shown in the default error display. The program then
// goes on in whatever state the body left.
template <class F>
void Guarded(F&& body) noexcept {
  try {
    std::forward<F>(body)();
  } catch (const std::exception& e) {
    ShowDefaultError(QString::fromUtf8(e.what()));
  } catch (...) {
    ShowDefaultError(kUnknownErrorText);
  }
}

// body as a handler that runs through Guarded: for the grids' own event members.
template <class F>
auto GuardedHandler(F body) {
  return [body = std::move(body)] { Guarded(body); };
}

// Connects a signal to body through Guarded, so that no handler can miss the guard. body takes
// no arguments; the signal's are dropped.
template <class Sender, class Signal, class F>
QMetaObject::Connection ConnectGuarded(const Sender* sender, Signal signal, const QObject* context,
                                       F body) {
  return QObject::connect(sender, signal, context, GuardedHandler(std::move(body)));
}

// Runs body; an error of type E ends it and its message is shown in an information box
// (the way windows report a failed connect or open). Other errors pass on to the caller's
// guard. True when body finished.
template <class E = std::exception, class F>
bool GuardedInformation(F&& body) {
  try {
    std::forward<F>(body)();
    return true;
  } catch (const E& e) {
    ShowInformation(QString::fromUtf8(e.what()));
    return false;
  }
}

}  // namespace mirolet::common
