#pragma once
// What every message box of the programs has in common.

#include <QMessageBox>
#include <QString>

namespace mirolet::common {

// A modal box with no owner, in the window font, that opens centred on the screen.
class MessageBox : public QMessageBox {
 public:
  MessageBox(const QString& title, QMessageBox::Icon icon, const QString& text);

 protected:
  void showEvent(QShowEvent* event) override;
};

// Centres a window's frame on its screen.
void CentreOnScreen(QWidget& window);

// Shows a box with a single "OK" button (default, Esc) and waits for it.
void ShowOkBox(const QString& title, QMessageBox::Icon icon, const QString& text);

}  // namespace mirolet::common
