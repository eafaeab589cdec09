/*
 * Turns an error text into a modal box: both display functions pass it through WithFullStop, then
 * wait in ShowOkBox until the user answers.
 */
#include "common/error_display.h"

#include "common/program_message_box.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace mirolet::common {

QString WithFullStop(const QString& message) {
  // The empty text is ruled out first because back() needs a character; "Failed!" stays as it is,
  // since "!" sorts before ".".
  if (!message.isEmpty() && message.back() > QLatin1Char('.')) return message + QLatin1Char('.');
  return message;
}

QString ProgramTitle() {
  return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

void ShowDefaultError(const QString& message) {
  ShowOkBox(ProgramTitle(), QMessageBox::Critical, WithFullStop(message));
}

void ShowApplicationError(const QString& message) {
  ShowOkBox(QStringLiteral("Application Error"), QMessageBox::Critical, WithFullStop(message));
}

}  // namespace mirolet::common
