#pragma once
// A login dialog on a settings folder of the test's own, and ways to look at what it stored.

#include "common/file_settings_store.h"
#include "login/login.h"
#include "login/login_handover.h"
#include "login/login_rules.h"
#include "support/qt_printers.h"
#include "support/ui_test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <functional>
#include <map>
#include <memory>

namespace mirolet::login::testing {

class LoginDialogTest : public ::testing::Test {
 protected:
  QString KeyFile() const {
    return common::FileSettingsStore(config_.path()).KeyFilePath(kLoginSettingsKey);
  }

  // Creates the key holding these values, as an earlier login would have left it.
  void StoreSettings(const std::map<QString, QString>& values) {
    common::FileSettingsStore store(config_.path());
    ASSERT_TRUE(store.OpenKey(kLoginSettingsKey, common::KeyAccess::CreateIfMissing));
    for (const auto& [name, value] : values) store.WriteString(name, value);
  }

  // A value as the settings file holds it; null when missing.
  QVariant Stored(const QString& name) const {
    return QSettings(KeyFile(), QSettings::IniFormat).value(name);
  }

  QByteArray FileBytes() const {
    QFile file(KeyFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  std::unique_ptr<TLog_In> MakeDialog() {
    return std::make_unique<TLog_In>(frmMain_, nullptr,
                                     std::make_unique<common::FileSettingsStore>(config_.path()));
  }

  // Shows the dialog modally; `user` acts on it once it is up and must close it. A dialog the
  // user left open (a key that did not close it as it should) is closed and fails the test,
  // so that the test does not wait for ever.
  int Run(TLog_In& dialog, std::function<void(TLog_In*)> user) {
    auto acted = test::OnNextModal<TLog_In>([user = std::move(user)](TLog_In* shown) {
      user(shown);
      if (shown->isVisible()) {
        shown->reject();
        ADD_FAILURE() << "the login dialog was still open when the user was done with it";
      }
    });
    const int result = dialog.exec();
    EXPECT_TRUE(*acted);
    return result;
  }

  QTemporaryDir config_;
  TLoginHandOver frmMain_;
};

}  // namespace mirolet::login::testing
