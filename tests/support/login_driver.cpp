/*
 * The two answer functions hand OnNextModal a handler for the login dialog, so they are called
 * before the step that opens it. One sets the widgets' values directly, the other sends mouse and
 * key events to them. FreshSettingsFolder works apart from both, through an environment variable.
 */
#include "support/login_driver.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "login/login.h"
#include "support/ui_test_support.h"

namespace mirolet::test {
namespace {

void TypeOver(QLineEdit* edit, const QString& text) {
  QTest::mouseClick(edit, Qt::LeftButton);
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  // An empty string gives no key presses, so the selected text has to be deleted explicitly.
  if (text.isEmpty())
    QTest::keyClick(edit, Qt::Key_Delete);
  else
    QTest::keyClicks(edit, text);
}

}  // namespace

std::shared_ptr<bool> AnswerNextLogin(const LoginInput& input) {
  // Captured by value, since the handler runs later, when the caller's input may be gone.
  return OnNextModal<login::TLog_In>([input](login::TLog_In* dialog) {
    dialog->ComboBox1->setEditText(input.server);
    dialog->ComboBox2->setEditText(input.practice);
    dialog->ComboBox3->setCurrentIndex(0);
    dialog->Edit1->setText(input.user);
    dialog->Edit2->setText(input.password);
    (input.confirm ? dialog->BitBtn1 : dialog->BitBtn2)->click();
  });
}

std::shared_ptr<bool> TypeNextLogin(const LoginInput& input) {
  return OnNextModal<login::TLog_In>([input](login::TLog_In* dialog) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    TypeOver(dialog->ComboBox1->lineEdit(), input.server);
    TypeOver(dialog->ComboBox2->lineEdit(), input.practice);
    TypeOver(dialog->Edit1, input.user);
    TypeOver(dialog->Edit2, input.password);
    QTest::mouseClick(input.confirm ? dialog->BitBtn1 : dialog->BitBtn2, Qt::LeftButton);
  });
}

FreshSettingsFolder::FreshSettingsFolder() : previous_(qgetenv("XDG_CONFIG_HOME")) {
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder_.path()));
}

FreshSettingsFolder::~FreshSettingsFolder() {
  // Null means the variable was not set at all; one set to an empty value is put back as empty.
  if (previous_.isNull())
    qunsetenv("XDG_CONFIG_HOME");
  else
    qputenv("XDG_CONFIG_HOME", previous_);
}

}  // namespace mirolet::test
