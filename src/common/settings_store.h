#pragma once
// The per-user settings store the login dialog reads and writes: one key holding string
// values, in the manner of the current user's registry hive.

#include <QString>

#include <stdexcept>

namespace mirolet::common {

// A failed read or write of a settings value; what() is the message shown to the user (UTF-8).
class SettingsError : public std::runtime_error {
 public:
  explicit SettingsError(const QString& message);
};

// What opening a key that does not exist yet does.
enum class KeyAccess {
  OpenOnly,         // fails
  CreateIfMissing,  // creates it, empty
};

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;

  // Whether the key (a backslash-separated path such as "SOFTWARE\MIROLET\CURRENT") exists.
  virtual bool KeyExists(const QString& key) = 0;
  // Opens the key for reading and writing. A failure is not reported beyond the result: the
  // store is then left without an open key.
  virtual bool OpenKey(const QString& key, KeyAccess access) = 0;
  // A value of the open key. Missing or empty data gives empty text; data that is not a string
  // throws SettingsError("Invalid data type for '<name>'"). Without an open key: empty text.
  virtual QString ReadString(const QString& name) = 0;
  // Stores a string value in the open key; throws SettingsError("Failed to set data for
  // '<name>'") when it is not stored (also when no key is open).
  virtual void WriteString(const QString& name, const QString& value) = 0;
  // Closes the open key, if any.
  virtual void CloseKey() = 0;
};

}  // namespace mirolet::common
