// POSIX: the settings files' modes, locks and modification times.
#include "common/settings_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace mirolet::common {

// An existing path counts as success and is left as it is, its mode included. O_EXCL makes the
// test and the creation one step, so a file another program makes first is never taken for ours.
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

qint64 ModifiedMs(const QByteArray& path) {
  struct stat info {};
  // A failed stat gives -1, which GiveNewModificationTime reads as an unknown time.
  if (::stat(path.constData(), &info) != 0) return -1;
  return qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000;
}

void GiveNewModificationTime(const QByteArray& path, qint64 previousMs) {
  const qint64 now = ModifiedMs(path);
  if (previousMs < 0 || now < 0 || now > previousMs) return;
  // One millisecond on is the least change ModifiedMs can tell apart: a previous 5999 gives 6000,
  // stored as 6 seconds and 0 nanoseconds.
  const qint64 later = previousMs + 1;
  const struct timespec times[2] = {{0, UTIME_OMIT},
                                    {time_t(later / 1000), long(later % 1000) * 1000000}};
  ::utimensat(AT_FDCWD, path.constData(), times, 0);
}

bool KeepPrivate(const QByteArray& path) {
  return ::chmod(path.constData(), 0600) == 0;
}

bool ReadableAndWritable(const QString& path) {
  return ::access(QFile::encodeName(path).constData(), R_OK | W_OK) == 0;
}

FolderLock::FolderLock(const QString& folder)
    : handle_(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (handle_ < 0) return;
  int rc;
  // A signal can interrupt the blocking wait, so only EINTR tries again.
  do rc = ::flock(int(handle_), LOCK_EX);
  while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    ::close(int(handle_));
    // The constructor reports no failure; -1 keeps the destructor from closing the descriptor a
    // second time.
    handle_ = -1;
  }
}

FolderLock::~FolderLock() {
  // Closing the descriptor also gives up the flock.
  if (handle_ >= 0) ::close(int(handle_));
}

}  // namespace mirolet::common
