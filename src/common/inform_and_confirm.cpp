/*
 * Wraps the program's message box for plain notices and for yes-or-no questions, each call
 * blocking until the user answers.
 */
#include "common/inform_and_confirm.h"

#include "common/program_message_box.h"

#include <QMessageBox>
#include <QPushButton>

namespace mirolet::common {

void ShowInformation(const QString& message) {
  ShowOkBox(QStringLiteral("Information"), QMessageBox::Information, message);
}

bool AskConfirmation(const QString& message) {
  MessageBox box(QStringLiteral("Confirm"), QMessageBox::Question, message);
  QPushButton* yes = box.addButton(QStringLiteral("Yes"), QMessageBox::YesRole);
  QPushButton* no = box.addButton(QStringLiteral("No"), QMessageBox::NoRole);
  box.setDefaultButton(yes);
  box.setEscapeButton(no);
  box.exec();
  // The buttons are custom ones, so the answer is told by comparing pointers; Esc counts as a
  // click on no and gives false.
  return box.clickedButton() == yes;
}

}  // namespace mirolet::common
