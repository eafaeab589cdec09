#pragma once
// What every message box of the programs has in common.

#include <QMessageBox>
#include <QString>

namespace mirolet::common {

// Title, icon and text of a modal box with no owner, centred on the screen, in the window font.
void PrepareMessageBox(QMessageBox& box, const QString& title, QMessageBox::Icon icon,
                       const QString& text);

// Shows a box with a single "OK" button (default, Esc) and waits for it.
void ShowOkBox(const QString& title, QMessageBox::Icon icon, const QString& text);

}  // namespace mirolet::common
