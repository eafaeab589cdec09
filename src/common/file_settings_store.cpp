#include "common/file_settings_store.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QVariant>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace mirolet::common {
namespace {

// Creates the key's file empty with mode 0600; a file made meanwhile by another program counts.
bool CreateKeyFile(const QString& path) {
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
  const QByteArray native = QFile::encodeName(path);
  const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return errno == EEXIST;
  // The umask can only have taken bits away; say exactly what the file allows.
  const bool ok = ::fchmod(fd, 0600) == 0;
  ::close(fd);
  return ok;
}

// An exclusive lock on a folder for as long as it lives. The system drops it when the holder
// dies, so it never goes stale.
class FolderLock {
 public:
  explicit FolderLock(const QString& folder)
      : fd_(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ < 0) return;
    int rc;
    do rc = ::flock(fd_, LOCK_EX);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_;
};

// The file's modification time in milliseconds, as QSettings compares it; -1 when unknown.
qint64 ModifiedMs(const QByteArray& path) {
  struct stat info {};
  if (::stat(path.constData(), &info) != 0) return -1;
  return qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
}

// QSettings takes a file whose size and modification time (to the millisecond) it has seen to be
// unchanged, and so would miss a write of equal size made within the same clock tick. Every
// version of the file is given a modification time later than the one before it.
void GiveNewModificationTime(const QByteArray& path, qint64 previousMs) {
  const qint64 now = ModifiedMs(path);
  if (previousMs < 0 || now < 0 || now > previousMs) return;
  const qint64 later = previousMs + 1;
  const struct timespec times[2] = {{0, UTIME_OMIT},
                                    {time_t(later / 1000), long(later % 1000) * 1000000}};
  ::utimensat(AT_FDCWD, path.constData(), times, 0);
}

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

bool FileSettingsStore::OpenKey(const QString& key, bool canCreate) {
  CloseKey();
  const QString path = KeyFilePath(key);
  const QFileInfo info(path);
  if (!info.exists()) {
    if (!canCreate || !CreateKeyFile(path)) return false;
  } else if (!info.isFile()) {
    return false;
  }
  if (::access(QFile::encodeName(path).constData(), R_OK | W_OK) != 0) return false;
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
  {
    // A QSettings of its own per write keeps one failure from sticking to later writes.
    QSettings file(openFile_, QSettings::IniFormat);
    file.setValue(name, value);
    file.sync();
    if (file.status() != QSettings::NoError) throw SettingsError(FailedToSet(name));
  }
  GiveNewModificationTime(path, previousMs);
}

void FileSettingsStore::CloseKey() {
  openFile_.clear();
}

std::unique_ptr<SettingsStore> MakeUserSettingsStore() {
  return std::make_unique<FileSettingsStore>();
}

}  // namespace mirolet::common
