#include "common/file_settings_store.h"

#include "common/settings_files.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QVariant>

namespace mirolet::common {
namespace {

QString InvalidType(const QString& name) {
  return QStringLiteral("Invalid data type for '%1'").arg(name);
}

QString FailedToSet(const QString& name) {
  return QStringLiteral("Failed to set data for '%1'").arg(name);
}

}  // namespace

FileSettingsStore::FileSettingsStore(const QString& configHome)
    : root_(configHome + QStringLiteral("/mirolet/HKEY_CURRENT_USER")) {}

FileSettingsStore::~FileSettingsStore() {
  CloseKey();
}

QString FileSettingsStore::DefaultConfigHome() {
  const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
  if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg)) return xdg;
  return QDir::homePath() + QStringLiteral("/.config");
}

QString FileSettingsStore::KeyFilePath(const QString& key) const {
  const QStringList parts = key.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
  return root_ + QLatin1Char('/') + parts.join(QLatin1Char('/')) + QStringLiteral(".ini");
}

bool FileSettingsStore::KeyExists(const QString& key) {
  return QFileInfo::exists(KeyFilePath(key));
}

bool FileSettingsStore::OpenKey(const QString& key, KeyAccess access) {
  CloseKey();
  const QString path = KeyFilePath(key);
  const QFileInfo info(path);
  if (!info.exists()) {
    if (access != KeyAccess::CreateIfMissing || !CreateKeyFile(path)) return false;
  } else if (!info.isFile()) {
    return false;
  }
  if (!ReadableAndWritable(path)) return false;
  openFile_ = path;
  return true;
}

QString FileSettingsStore::ReadString(const QString& name) {
  if (openFile_.isEmpty()) return {};
  // A fresh reader sees what other programs have written since the key was opened.
  const QSettings file(openFile_, QSettings::IniFormat);
  const QVariant value = file.value(name);
  if (!value.isValid()) return {};  // missing, or stored without data
  if (value.typeId() == QMetaType::QString) return value.toString();
  if (value.typeId() == QMetaType::QByteArray && value.toByteArray().isEmpty()) return {};
  throw SettingsError(InvalidType(name));
}

void FileSettingsStore::WriteString(const QString& name, const QString& value) {
  if (openFile_.isEmpty()) throw SettingsError(FailedToSet(name));
  // QSettings locks the file, merges what others wrote and replaces the file atomically.
  // Holding the key's folder as well, from QSettings' read to the new modification time, keeps
  // another program's write from falling in between and going unnoticed.
  const FolderLock lock(QFileInfo(openFile_).path());
  if (!lock.Held()) throw SettingsError(FailedToSet(name));
  const QByteArray path = QFile::encodeName(openFile_);
  const qint64 previousMs = ModifiedMs(path);
  // The file names the user's practice and user name. QSettings gives the file that replaces it
  // the old one's mode, so a file others could read is made private first, and once more after
  // the write in case the old file was not this user's to change. A refusal does not stop the
  // write: the login goes on either way.
  KeepPrivate(path);
  {
    // A QSettings of its own per write keeps one failure from sticking to later writes.
    QSettings file(openFile_, QSettings::IniFormat);
    file.setValue(name, value);
    file.sync();
    if (file.status() != QSettings::NoError) throw SettingsError(FailedToSet(name));
  }
  KeepPrivate(path);
  GiveNewModificationTime(path, previousMs);
}

void FileSettingsStore::CloseKey() {
  openFile_.clear();
}

std::unique_ptr<SettingsStore> MakeUserSettingsStore() {
  return std::make_unique<FileSettingsStore>();
}

}  // namespace mirolet::common
