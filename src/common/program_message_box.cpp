/*
 * Provides a message box that centres itself each time it is shown, and a one-button call that
 * runs it until answered.
 */
#include "common/program_message_box.h"

#include "common/fonts.h"

#include <QPushButton>
#include <QScreen>

namespace mirolet::common {

MessageBox::MessageBox(const QString& title, QMessageBox::Icon icon, const QString& text) {
  setWindowTitle(title);
  setIcon(icon);
  setText(text);
  setTextFormat(Qt::PlainText);  // messages are shown as they are, never as markup
  setWindowModality(Qt::ApplicationModal);
  setFont(ClassicFont());
}

void MessageBox::showEvent(QShowEvent* event) {
  QMessageBox::showEvent(event);  // sizes the box to its text
  // Comes after the base handler because centring needs the final size.
  CentreOnScreen(*this);
}

void CentreOnScreen(QWidget& window) {
  QRect frame = window.frameGeometry();
  // A 300 by 100 frame on a 1920 by 1080 screen starting at (0, 0) gets its top-left corner at
  // (810, 490).
  frame.moveCenter(window.screen()->geometry().center());
  window.move(frame.topLeft());
}

void ShowOkBox(const QString& title, QMessageBox::Icon icon, const QString& text) {
  MessageBox box(title, icon, text);
  QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  box.exec();
}

}  // namespace mirolet::common
