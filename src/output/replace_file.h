#pragma once
// A file put in place of another only once it is complete: written beside the target under
// another name (QSaveFile), then renamed over it, so that a failure (a folder that cannot hold
// it, a full disk) leaves the target as it was and nothing half-written under its name. A
// program that has the old file open keeps reading the old file.

#include <QSaveFile>
#include <QString>

namespace mirolet::output {

class ReplacingFile {
 public:
  // Opens the file beside the target; throws an error naming the target when it cannot.
  explicit ReplacingFile(const QString& path);
  // Not committed: the file beside is removed, the target untouched.
  ~ReplacingFile() = default;
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  void Write(const char* data, qint64 size);
  void Write(const QByteArray& bytes) { Write(bytes.constData(), bytes.size()); }
  // Puts the file in the target's place; throws an error naming the target when it cannot.
  void Commit();

 private:
  [[noreturn]] void Fail(const QString& reason) const;

  QString path_;
  QSaveFile file_;
};

// "Cannot save the file /home/…/Report.xlsx: No space left on device."
QString CannotSaveMessage(const QString& path, const QString& reason);

}  // namespace mirolet::output
