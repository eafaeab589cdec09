#include "support/login_driver.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "login/login.h"
#include "support/ui_test_support.h"

namespace mirolet::test {

std::shared_ptr<bool> AnswerNextLogin(const LoginInput& input) {
  return OnNextModal<login::TLog_In>([input](login::TLog_In* dialog) {
    dialog->ComboBox1->setEditText(input.server);
    dialog->ComboBox2->setEditText(input.practice);
    dialog->ComboBox3->setCurrentIndex(0);
    dialog->Edit1->setText(input.user);
    dialog->Edit2->setText(input.password);
    (input.confirm ? dialog->BitBtn1 : dialog->BitBtn2)->click();
  });
}

}  // namespace mirolet::test
