/*
 * Answers modal windows from a timer, because the code under test is blocked inside exec() while
 * its nested event loop still delivers timeouts. OnNextModalWidget polls for a matching window and
 * passes it to RunModalAction, which keeps a failing action from leaving that window open.
 * AnswerNextMessageBox builds on this: it records the box, saves a picture if asked to, then
 * presses a button found by its plain text. The answer has to be scheduled before the call that
 * opens the window, and on the same thread.
 */
#include "support/ui_test_support.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <string>

namespace mirolet::test {

QWidget* ActiveModal() {
  return QApplication::activeModalWidget();
}

void CloseModal(QWidget* modal) {
  // A window that is gone or already hidden is left alone, so a caller need not know whether an
  // action has closed it.
  if (modal == nullptr || !modal->isVisible()) return;
  if (auto* dialog = qobject_cast<QDialog*>(modal)) {
    dialog->reject();
  } else {
    modal->close();
  }
}

namespace {

// Runs a test's action on a modal window. The window's exec() only returns once the window is
// closed, so an action that fails (an assertion returns from it early) or throws would leave
// the test waiting for ever: its failures are held back, the window is closed, and only then
// are they reported, where they belong.
void RunModalAction(const std::function<void(QWidget*)>& action, QWidget* modal) {
  const QPointer<QWidget> window(modal);  // the action may free it
  ::testing::TestPartResultArray results;
  std::string thrown;
  {
    const ::testing::ScopedFakeTestPartResultReporter holdBack(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    // An exception must not travel out through the Qt event loop that called the timer's handler,
    // so it is turned into text here.
    try {
      action(modal);
    } catch (const std::exception& e) {
      thrown = std::string("the action on the modal window threw: ") + e.what();
    } catch (...) {
      thrown = "the action on the modal window threw";
    }
  }
  // The intercepting reporter went out of scope above; failures raised from here on reach the
  // running test instead of being held back again.
  bool failed = !thrown.empty();
  for (int i = 0; i < results.size(); ++i) failed = failed || results.GetTestPartResult(i).failed();
  // The pointer is null if the action freed the window, and CloseModal then does nothing.
  if (failed) CloseModal(window);
  // Each held result is raised again with its own type, file and line, so it points at the
  // assertion in the test's action.
  for (int i = 0; i < results.size(); ++i) {
    const ::testing::TestPartResult& r = results.GetTestPartResult(i);
    ::testing::internal::AssertHelper(r.type(), r.file_name(), r.line_number(), r.message()) =
        ::testing::Message();
  }
  if (!thrown.empty()) ADD_FAILURE() << thrown;
}

}  // namespace

std::shared_ptr<bool> OnNextModalWidget(std::function<bool(QWidget*)> matches,
                                        std::function<void(QWidget*)> action, int timeoutMs) {
  // Shared by the caller and the handler, so either may outlive the other. It turns true just
  // before the action starts.
  auto done = std::make_shared<bool>(false);
  // Owned by the application, so that a timer still polling when a test ends goes with it.
  auto* timer = new QTimer(qApp);
  timer->setInterval(10);
  // The time runs from this call, not from the opening of a window, so slow work ahead of the
  // window uses it up too.
  const QDeadlineTimer deadline(timeoutMs);
  QObject::connect(
      timer, &QTimer::timeout, timer,
      [timer, deadline, done, matches = std::move(matches), action = std::move(action)] {
        QWidget* modal = ActiveModal();
        if (modal && modal->isVisible() && matches(modal)) {
          // Stopped before the action runs: an action that spins the event loop would otherwise
          // let the timer fire again and be run twice. The timer owns the handler now running,
          // hence deleteLater and not delete.
          timer->stop();
          timer->deleteLater();
          *done = true;
          RunModalAction(action, modal);
        } else if (deadline.hasExpired()) {
          // Reached only when this tick found no match, so a window that turns up on the last tick
          // is still answered.
          timer->stop();
          timer->deleteLater();
          // A window that nobody is going to answer would keep the test waiting for ever.
          const QString other = modal ? QString::fromLatin1(modal->metaObject()->className()) +
                                            " \"" + modal->windowTitle() + "\""
                                      : QString();
          // Class and title were read first, because closing may free the widget.
          CloseModal(modal);
          ADD_FAILURE() << "the expected modal window did not appear"
                        << (other.isEmpty() ? "" : "; closed " + other.toStdString() + " instead");
        }
      });
  timer->start();
  return done;
}

QString PlainButtonText(const QAbstractButton* button) {
  const QString text = button->text();
  QString plain;
  for (int i = 0; i < text.size(); ++i) {
    // Skips the marker and lets the next character through unseen, so "R&&D &now" gives "R&D now".
    // A lone "&" at the very end has nothing to mark and is kept.
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
    plain += text[i];
  }
  return plain;
}

QAbstractButton* FindButton(QWidget* window, const QString& text) {
  if (!window) return nullptr;
  const auto buttons = window->findChildren<QAbstractButton*>();
  for (QAbstractButton* button : buttons) {
    // Hidden buttons are passed over, and the text has to match exactly, case included.
    if (button->isVisible() && PlainButtonText(button) == text) return button;
  }
  return nullptr;
}

bool PressButton(QWidget* window, const QString& text) {
  QAbstractButton* button = FindButton(window, text);
  if (!button) return false;
  // The button's handlers run inside this call and may close or free the window, so neither
  // pointer is used afterwards.
  button->click();
  return true;
}

MessageBoxSeen DescribeMessageBox(const QMessageBox& box) {
  MessageBoxSeen seen;
  seen.title = box.windowTitle();
  seen.text = box.text();
  seen.icon = box.icon();
  for (const QAbstractButton* button : box.buttons()) seen.buttons << PlainButtonText(button);
  // A box may have neither button, and PlainButtonText needs a real one.
  if (box.defaultButton()) seen.defaultButton = PlainButtonText(box.defaultButton());
  if (box.escapeButton()) seen.escapeButton = PlainButtonText(box.escapeButton());
  seen.modality = box.windowModality();
  seen.frame = box.frameGeometry();
  return seen;
}

void KeepPictureOf(QWidget& box) {
  static int count = 0;
  const QString folder = qEnvironmentVariable("MIROLET_SHOTS");
  if (folder.isEmpty()) return;
  // The process id keeps test programs that share the folder apart, and the count numbers the
  // boxes within one: box-812-1.png, box-812-2.png. A picture that cannot be saved is passed over
  // silently.
  box.grab().save(QDir(folder).filePath(
      QString("box-%1-%2.png").arg(QCoreApplication::applicationPid()).arg(++count)));
}

std::shared_ptr<std::optional<MessageBoxSeen>> AnswerNextMessageBox(const QString& buttonText,
                                                                    int timeoutMs) {
  // Stays empty if no box ever appears, which is how a caller tells that case.
  auto seen = std::make_shared<std::optional<MessageBoxSeen>>();
  OnNextModal<QMessageBox>(
      [seen, buttonText](QMessageBox* box) {
        *seen = DescribeMessageBox(*box);
        KeepPictureOf(*box);
        if (!PressButton(box, buttonText)) {
          QTest::keyClick(box, Qt::Key_Escape);  // closed first: the failure must not hang
          ADD_FAILURE() << "the message box has no button " << buttonText.toStdString();
        }
      },
      timeoutMs);
  return seen;
}

void AcceptFileDialog(QFileDialog* dialog, const QString& fileName) {
  // The object name Qt's own widget dialog gives its name box; a native dialog has no such child.
  auto* nameBox = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  if (!nameBox) {
    dialog->reject();
    ADD_FAILURE() << "the file dialog has no file name box (is it a native dialog?)";
    return;
  }
  nameBox->setText(fileName);
  QTest::keyClick(nameBox, Qt::Key_Return);
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
  return QTest::qWaitFor(condition, timeoutMs);
}

bool ShowActive(QWidget& window) {
  window.show();
  window.activateWindow();
  // Activation is only requested above and granted later by the window system, so the answer comes
  // from waiting for it.
  return QTest::qWaitForWindowActive(&window, kModalTimeoutMs);
}

}  // namespace mirolet::test
