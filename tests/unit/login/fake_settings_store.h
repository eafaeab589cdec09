#pragma once
// A settings store in memory that records every call, for testing the login rules. Values
// named in badTypes read as data of the wrong type; writes named in failingWrites fail.

#include "common/settings_store.h"

#include <QMap>
#include <QSet>
#include <QStringList>

namespace mirolet::login::testing {

class FakeSettingsStore final : public common::SettingsStore {
 public:
  bool keyExists = true;
  bool openSucceeds = true;
  QMap<QString, QString> values;
  QSet<QString> badTypes;
  QSet<QString> failingWrites;
  QStringList calls;  // "KeyExists <key>", "OpenKey <key> create|open", "Read <name>", ...
  bool open = false;

  bool KeyExists(const QString& key) override {
    calls << QStringLiteral("KeyExists ") + key;
    return keyExists;
  }
  bool OpenKey(const QString& key, common::KeyAccess access) override {
    const bool create = access == common::KeyAccess::CreateIfMissing;
    calls << QStringLiteral("OpenKey %1 %2").arg(key, create ? "create" : "open");
    open = openSucceeds && (keyExists || create);
    keyExists = keyExists || open;
    return open;
  }
  QString ReadString(const QString& name) override {
    calls << QStringLiteral("Read ") + name;
    if (!open) return {};
    if (badTypes.contains(name))
      throw common::SettingsError(QStringLiteral("Invalid data type for '%1'").arg(name));
    return values.value(name);
  }
  void WriteString(const QString& name, const QString& value) override {
    calls << QStringLiteral("Write %1=%2").arg(name, value);
    if (!open || failingWrites.contains(name))
      throw common::SettingsError(QStringLiteral("Failed to set data for '%1'").arg(name));
    values[name] = value;
  }
  void CloseKey() override {
    calls << QStringLiteral("CloseKey");
    open = false;
  }
};

}  // namespace mirolet::login::testing
