#include "ui_test_support.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace mirolet::test {

QWidget* ActiveModal() {
  return QApplication::activeModalWidget();
}

std::shared_ptr<bool> OnNextModalWidget(std::function<bool(QWidget*)> matches,
                                        std::function<void(QWidget*)> action, int timeoutMs) {
  auto done = std::make_shared<bool>(false);
  // Owned by the application, so that a timer still polling when a test ends goes with it.
  auto* timer = new QTimer(qApp);
  timer->setInterval(10);
  const QDeadlineTimer deadline(timeoutMs);
  QObject::connect(
      timer, &QTimer::timeout, timer,
      [timer, deadline, done, matches = std::move(matches), action = std::move(action)] {
        QWidget* modal = ActiveModal();
        if (modal && modal->isVisible() && matches(modal)) {
          timer->stop();
          timer->deleteLater();
          *done = true;
          action(modal);
        } else if (deadline.hasExpired()) {
          timer->stop();
          timer->deleteLater();
          ADD_FAILURE() << "the expected modal window did not appear";
        }
      });
  timer->start();
  return done;
}

QString PlainButtonText(const QAbstractButton* button) {
  const QString text = button->text();
  QString plain;
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
    plain += text[i];
  }
  return plain;
}

QAbstractButton* FindButton(QWidget* window, const QString& text) {
  if (!window) return nullptr;
  const auto buttons = window->findChildren<QAbstractButton*>();
  for (QAbstractButton* button : buttons) {
    if (button->isVisible() && PlainButtonText(button) == text) return button;
  }
  return nullptr;
}

bool PressButton(QWidget* window, const QString& text) {
  QAbstractButton* button = FindButton(window, text);
  if (!button) return false;
  button->click();
  return true;
}

MessageBoxSeen DescribeMessageBox(const QMessageBox& box) {
  MessageBoxSeen seen;
  seen.title = box.windowTitle();
  seen.text = box.text();
  seen.icon = box.icon();
  for (const QAbstractButton* button : box.buttons()) seen.buttons << PlainButtonText(button);
  if (box.defaultButton()) seen.defaultButton = PlainButtonText(box.defaultButton());
  if (box.escapeButton()) seen.escapeButton = PlainButtonText(box.escapeButton());
  seen.modality = box.windowModality();
  seen.frame = box.frameGeometry();
  return seen;
}

std::shared_ptr<std::optional<MessageBoxSeen>> AnswerNextMessageBox(const QString& buttonText,
                                                                    int timeoutMs) {
  auto seen = std::make_shared<std::optional<MessageBoxSeen>>();
  OnNextModal<QMessageBox>(
      [seen, buttonText](QMessageBox* box) {
        *seen = DescribeMessageBox(*box);
        if (!PressButton(box, buttonText)) {
          ADD_FAILURE() << "the message box has no button " << buttonText.toStdString();
          QTest::keyClick(box, Qt::Key_Escape);
        }
      },
      timeoutMs);
  return seen;
}

void AcceptFileDialog(QFileDialog* dialog, const QString& fileName) {
  auto* nameBox = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  if (!nameBox) {
    ADD_FAILURE() << "the file dialog has no file name box (is it a native dialog?)";
    dialog->reject();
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
  return QTest::qWaitForWindowActive(&window, kModalTimeoutMs);
}

}  // namespace mirolet::test
