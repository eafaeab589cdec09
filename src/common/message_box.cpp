/*
 * Sets up a plain QMessageBox in PrepareMessageBox, which ShowOkBox calls before it adds the
 * button and blocks in exec().
 */
#include "message_box.h"

#include "fonts.h"

#include <QPushButton>

namespace mirolet::common {

void PrepareMessageBox(QMessageBox& box, const QString& title, QMessageBox::Icon icon,
                       const QString& text) {
  box.setWindowTitle(title);
  box.setIcon(icon);
  box.setText(text);
  box.setTextFormat(Qt::PlainText);  // messages are shown as they are, never as markup
  // The box has no parent to be modal to, so application modality is what keeps input from the
  // program's other windows.
  box.setWindowModality(Qt::ApplicationModal);
  box.setFont(ClassicFont());
}

void ShowOkBox(const QString& title, QMessageBox::Icon icon, const QString& text) {
  QMessageBox box;
  PrepareMessageBox(box, title, icon, text);
  QPushButton* ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
  box.setDefaultButton(ok);
  box.setEscapeButton(ok);
  box.exec();
}

}  // namespace mirolet::common
