// The login settings read from a key file of any content: the read gives the dialog's state or
// the message of a value of the wrong type, never a crash; a write after it is read back as
// written, or refused with its message.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <cstdlib>

#include "common/file_settings_store.h"
#include "common/settings_store.h"
#include "fuzz_input.h"
#include "login/login_rules.h"

using namespace mirolet::common;
using namespace mirolet::login;

namespace {

QTemporaryDir* home = nullptr;

// Every version of the file a later modification time than the last, as the store gives its
// own writes: settings readers take a file of unchanged size and time as unchanged.
void WriteKeyFile(const QString& path, const std::string& content) {
  static long long seconds = 1'000'000'000;
  QFile file(path);
  FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  FUZZ_CHECK(file.write(content.data(), static_cast<qint64>(content.size())) ==
             static_cast<qint64>(content.size()));
  file.close();
  ++seconds;
  const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
  FUZZ_CHECK(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0);
}

bool IsTypeMessage(const QString& message) {
  for (const QString& name :
       {kCurrentDatabaseValue, kServerValue, kActiveServerValue, kCurrentUserValue})
    if (message == QStringLiteral("Invalid data type for '%1'").arg(name)) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // In memory where there is such a folder: every write is flushed to its disk.
  home = QDir(QStringLiteral("/dev/shm")).exists()
             ? new QTemporaryDir(QStringLiteral("/dev/shm/mirolet-fuzz-XXXXXX"))
             : new QTemporaryDir();
  FUZZ_CHECK(home->isValid());
  // libFuzzer ends the process with exit(): the folder goes then.
  std::atexit([] { delete home; });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  mirolet::fuzz::Input input(data, size);
  LoginEntries entries;
  entries.server = QString::fromUtf8(input.TakePiece());
  entries.practice = QString::fromUtf8(input.TakePiece());
  entries.user = QString::fromUtf8(input.TakePiece());

  FileSettingsStore store(home->path());
  const QString path = store.KeyFilePath(kLoginSettingsKey);
  FUZZ_CHECK(QDir().mkpath(QFileInfo(path).absolutePath()));
  WriteKeyFile(path, input.Rest());

  const LoginFormState state = ReadLoginSettings(store);
  FUZZ_CHECK(!state.keyCreated);
  if (state.error) FUZZ_CHECK(IsTypeMessage(*state.error));
  FUZZ_CHECK(state.serverIndex >= -1 && state.serverIndex < state.serverItems.size());
  FUZZ_CHECK(state.practiceIndex >= -1 && state.practiceIndex < state.practiceItems.size());

  try {
    WriteLoginSettings(store, entries);
  } catch (const SettingsError& e) {
    FUZZ_CHECK(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Failed to set data for '")));
    return 0;
  }
  FUZZ_CHECK(store.ReadString(kCurrentDatabaseValue) == entries.practice);
  FUZZ_CHECK(store.ReadString(kCurrentUserValue) == entries.user);
  FUZZ_CHECK(store.ReadString(kActiveServerValue) == entries.server);
  return 0;
}
