#include "output/replace_file.h"

#include <QDir>

#include <stdexcept>

namespace mirolet::output {

QString CannotSaveMessage(const QString& path, const QString& reason) {
  QString text = QStringLiteral("Cannot save the file %1").arg(QDir::toNativeSeparators(path));
  if (!reason.isEmpty()) text += QStringLiteral(": ") + reason;
  if (!text.endsWith(QLatin1Char('.'))) text += QLatin1Char('.');
  return text;
}

ReplacingFile::ReplacingFile(const QString& path) : path_(path), file_(path) {
  // Never written in place: a target that cannot be replaced is an error, not a half-written
  // file.
  file_.setDirectWriteFallback(false);
  if (!file_.open(QIODevice::WriteOnly)) Fail(file_.errorString());
}

void ReplacingFile::Write(const char* data, qint64 size) {
  if (file_.write(data, size) != size) Fail(file_.errorString());
}

void ReplacingFile::Commit() {
  // QSaveFile keeps the first write error and refuses to commit after it.
  if (!file_.commit()) Fail(file_.errorString());
}

void ReplacingFile::Fail(const QString& reason) const {
  throw std::runtime_error(CannotSaveMessage(path_, reason).toStdString());
}

}  // namespace mirolet::output
