#pragma once
// Helpers for window tests: answer modal dialogs and message boxes the way a user would, by
// finding the active modal widget and pressing its buttons. Production code opens its boxes
// with exec(); schedule the answer first, then run the code that opens the box:
//
//   auto seen = mirolet::test::AnswerNextMessageBox("OK");
//   window.SomethingThatFails();            // opens a box; the helper presses "OK"
//   ASSERT_TRUE(seen->has_value());
//   EXPECT_EQ((*seen)->text, "Database name is missing.");
//
// Everything runs on the event loop of the thread that owns the widgets; nothing is timed
// except a safety limit after which a helper gives up and records a test failure.

#include <QMessageBox>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QFileDialog;
class QWidget;

namespace mirolet::test {

// How long a helper waits for the widget it looks for before it records a failure.
inline constexpr int kModalTimeoutMs = 20000;

// The modal widget on top of the modal stack (QApplication::activeModalWidget()), or null.
QWidget* ActiveModal();

// Closes a modal window as a user giving up on it would (a dialog is rejected).
void CloseModal(QWidget* modal);

// Polls every 10 ms for an active modal widget for which `matches` is true, then runs
// `action` on it once. Returns at once. The flag turns true when the action has run. A failed
// assertion or an exception inside the action closes the widget first and then fails the test,
// so the code waiting on the widget goes on at once. If no such widget appears within
// timeoutMs, whatever other modal widget is up is closed, a test failure is recorded and
// polling stops.
std::shared_ptr<bool> OnNextModalWidget(std::function<bool(QWidget*)> matches,
                                        std::function<void(QWidget*)> action,
                                        int timeoutMs = kModalTimeoutMs);

// The same for the next active modal widget of type W (QMessageBox, QFileDialog, a dialog
// class...), which is how a box over an open modal dialog is told from the dialog itself.
template <class W>
std::shared_ptr<bool> OnNextModal(std::function<void(W*)> action, int timeoutMs = kModalTimeoutMs) {
  return OnNextModalWidget(
      [](QWidget* w) { return qobject_cast<W*>(w) != nullptr; },
      [action = std::move(action)](QWidget* w) { action(qobject_cast<W*>(w)); }, timeoutMs);
}

// A button's text without its "&" mnemonic markers ("&Yes" -> "Yes"; "&&" stays "&").
QString PlainButtonText(const QAbstractButton* button);

// The first visible button inside `window` whose plain text is `text`, or null.
QAbstractButton* FindButton(QWidget* window, const QString& text);

// Clicks that button; false (and nothing clicked) when there is none.
bool PressButton(QWidget* window, const QString& text);

// What a message box showed.
struct MessageBoxSeen {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QStringList buttons;    // plain texts of all its buttons
  QString defaultButton;  // plain text of the default button, empty when none
  QString escapeButton;   // plain text of the button that Esc presses, empty when none
  Qt::WindowModality modality = Qt::NonModal;
  QRect frame;  // its frame on the screen when it was answered
};
MessageBoxSeen DescribeMessageBox(const QMessageBox& box);

// For looking at the boxes a test met afterwards: when MIROLET_SHOTS names a folder, the box is
// saved there as box-<pid>-<n>.png (the answering helpers do this for every box).
void KeepPictureOf(QWidget& box);

// When the next modal message box appears, records what it shows, then presses the button with
// plain text `buttonText` (or, when there is no such button, records a failure and closes the
// box with Esc). The optional is filled once the box has been answered.
std::shared_ptr<std::optional<MessageBoxSeen>> AnswerNextMessageBox(
    const QString& buttonText, int timeoutMs = kModalTimeoutMs);

// Types `fileName` into an open (non-native) file dialog's name box and presses Enter, as a
// user would. A relative name is taken in the dialog's current folder.
void AcceptFileDialog(QFileDialog* dialog, const QString& fileName);

// Shows a top-level window and makes it the active one, as a window manager does with a new
// window (without one, only modal windows are activated); false if it is not active in time.
bool ShowActive(QWidget& window);

// Runs the event loop until `condition` holds; false if it does not within timeoutMs.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = kModalTimeoutMs);

}  // namespace mirolet::test
