#pragma once
// The settings store as one INI file per key in the user's configuration folder:
// key "SOFTWARE\MIROLET\CURRENT" is
// <config>/mirolet/HKEY_CURRENT_USER/SOFTWARE/MIROLET/CURRENT.ini.

#include "common/settings_store.h"

#include <memory>

namespace mirolet::common {

class FileSettingsStore final : public SettingsStore {
 public:
  // Keys live under <configHome>/mirolet/HKEY_CURRENT_USER.
  explicit FileSettingsStore(const QString& configHome = DefaultConfigHome());
  ~FileSettingsStore() override;
  FileSettingsStore(const FileSettingsStore&) = delete;
  FileSettingsStore& operator=(const FileSettingsStore&) = delete;

  // $XDG_CONFIG_HOME when set to an absolute path, otherwise ~/.config.
  static QString DefaultConfigHome();
  // The file that holds a key.
  QString KeyFilePath(const QString& key) const;

  // The key exists when its file exists.
  bool KeyExists(const QString& key) override;
  // Creating a key creates its folders and the empty file, readable and writable by the
  // user alone. The key opens only when its file can be read and written.
  bool OpenKey(const QString& key, KeyAccess access) override;
  QString ReadString(const QString& name) override;
  // Every write is flushed at once, under the file's lock and by atomic replacement, so two
  // programs sharing the key, or a program that dies mid-write, cannot corrupt it. It leaves
  // the file readable and writable by the user alone, whatever mode it had.
  void WriteString(const QString& name, const QString& value) override;
  void CloseKey() override;

 private:
  QString root_;
  QString openFile_;  // empty while no key is open
};

// The current user's store, as both programs use it.
std::unique_ptr<SettingsStore> MakeUserSettingsStore();

}  // namespace mirolet::common
