#pragma once
// What the settings files need of the operating system beyond Qt: a key's file private to the
// user, a lock on a key's folder, and modification times QSettings can tell apart. One file per
// system implements it (settings_files_posix.cpp).

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace mirolet::common {

// Creates the key's file empty with mode 0600; a file made meanwhile by another program counts.
bool CreateKeyFile(const QString& path);

// The file can be both read and written by this user.
bool ReadableAndWritable(const QString& path);

// Makes the key's file readable and writable by the user alone, whatever mode it had (a file
// copied in, or made by an older program). False when the system refuses.
bool KeepPrivate(const QByteArray& path);

// An exclusive lock on a folder for as long as it lives. The system drops it when the holder
// dies, so it never goes stale.
class FolderLock {
 public:
  explicit FolderLock(const QString& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  bool Held() const { return handle_ >= 0; }

 private:
  std::intptr_t handle_;  // the system's handle on the folder; -1 when the lock is not held
};

// The file's modification time in milliseconds, as QSettings compares it; -1 when unknown.
qint64 ModifiedMs(const QByteArray& path);

// QSettings takes a file whose size and modification time (to the millisecond) it has seen to be
// unchanged, and so would miss a write of equal size made within the same clock tick. Gives the
// file a modification time later than previousMs.
void GiveNewModificationTime(const QByteArray& path, qint64 previousMs);

}  // namespace mirolet::common
