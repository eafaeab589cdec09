/*
 * Moves a confirmed login into the database parameters as UTF-8, and sets the call timeout from a
 * settings store made just for that call.
 */
#include "login/connection_settings.h"

#include "common/file_settings_store.h"
#include "data/database.h"
#include "login/login_rules.h"

namespace mirolet::login {

namespace {

std::string Utf8(const QString& text) {
  return text.toUtf8().toStdString();
}

}  // namespace

std::chrono::seconds ReadServerTimeout(common::SettingsStore& store) {
  try {
    // The existence check and OpenOnly keep this read from creating the key.
    if (!store.KeyExists(kLoginSettingsKey) ||
        !store.OpenKey(kLoginSettingsKey, common::KeyAccess::OpenOnly))
      return kDefaultServerTimeout;
    const QString text = store.ReadString(kServerTimeoutValue).trimmed();
    store.CloseKey();
    bool number = false;
    // toInt clears `number` for empty text, fractions and figures too large for int: "", "1.5" and
    // "99999999999" all give 60 seconds, while " 90 " is trimmed and gives 90.
    const int seconds = text.toInt(&number);
    // A day at most: a larger figure is a mistake, not a wish to wait.
    if (!number || seconds < 0 || seconds > 86400) return kDefaultServerTimeout;
    return std::chrono::seconds(seconds);
  } catch (const common::SettingsError&) {
    return kDefaultServerTimeout;
  }
}

void ApplyLogin(data::Database& database, const TLoginHandOver& login) {
  database.SetParam("User_name", Utf8(login.LoginUser));
  database.SetParam("password", Utf8(login.LoginPassword));
  database.SetDatabaseName(Utf8(login.LoginDatabase));
  database.SetCallTimeout(ReadServerTimeout(*common::MakeUserSettingsStore()));
}

}  // namespace mirolet::login
