// The login settings key under stress: a file cut off mid-line, garbled or huge, and a file the
// user cannot read. The dialog's rules read what can be read (or give their message), never
// fail otherwise, and every write leaves a whole file behind.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "common/file_settings_store.h"
#include "common/settings_store.h"
#include "login/login_rules.h"

namespace mirolet::login {
namespace {

// A settings file as found, and what the dialog's rules read from it.
struct FileCase {
  const char* name;
  QByteArray content;
  QString practice;  // "Current Database" as read
  QString server;    // "Server" as read
};

void PrintTo(const FileCase& c, std::ostream* os) {
  *os << c.name;
}

class DamagedSettingsFile : public ::testing::TestWithParam<FileCase> {
 protected:
  QString KeyFile() const {
    return common::FileSettingsStore(config_.path()).KeyFilePath(kLoginSettingsKey);
  }
  void WriteFile(const QByteArray& content) const {
    QDir().mkpath(QFileInfo(KeyFile()).path());
    QFile file(KeyFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
  }

  QTemporaryDir config_;
};

const LoginEntries kTyped{"SRV9", "D:\\DATA\\P9.GDB", "USER9"};

TEST_P(DamagedSettingsFile, ReadsWhatItCanAndTheNextWriteLeavesAWholeFile) {
  WriteFile(GetParam().content);
  common::FileSettingsStore store(config_.path());
  const LoginFormState state = ReadLoginSettings(store);
  EXPECT_FALSE(state.error.has_value()) << state.error->toStdString();
  EXPECT_FALSE(state.keyCreated);
  EXPECT_EQ(state.practiceText, GetParam().practice);
  EXPECT_EQ(state.serverName, GetParam().server);

  ASSERT_NO_THROW(WriteLoginSettings(store, kTyped));
  // A fresh reader, as the next program start, finds exactly what was confirmed.
  common::FileSettingsStore again(config_.path());
  const LoginFormState next = ReadLoginSettings(again);
  EXPECT_FALSE(next.error.has_value());
  EXPECT_EQ(next.practiceText, kTyped.practice);
  EXPECT_EQ(next.serverName, kTyped.server);
  EXPECT_EQ(next.activeServerName, kTyped.server);
  EXPECT_EQ(next.userText, kTyped.user);
  const QSettings file(KeyFile(), QSettings::IniFormat);
  EXPECT_EQ(file.status(), QSettings::NoError);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedSettingsFile,
    ::testing::Values(
        FileCase{"CutInAValue", "[General]\nCurrent%20Database=D:\\\\DATA\\\\P.G", "D:\\DATA\\P.G",
                 ""},
        FileCase{"CutInAName", "[General]\nCurrent%20Database=P.GDB\nServ", "P.GDB", ""},
        FileCase{"CutInTheSection", "[Gene", "", ""},
        // What a typed value's escapes stood for is read back as plain text.
        FileCase{"CutInATypedValue", "[General]\nServer=@Variant(\\0\\0\\0\\x7f\\0\\0\\0", "",
                 QString::fromUtf8("@Variant(\0\0\0\x7f\0\0\0", 16)},
        FileCase{"CutInBytes", "[General]\nServer=@ByteArray(SRV", "", "@ByteArray(SRV"},
        FileCase{"CutInQuotes", "[General]\nServer=\"SRV1", "", "SRV1"},
        FileCase{"CutInAnEscape", "[General]\nServer=\\u12", "", "12"},
        FileCase{"Binary", QByteArray("\x00\xff\xfe[General]\x00Server=\x01\x02", 22), "", ""},
        FileCase{"NotUtf8", "[General]\nCurrent%20Database=P.GDB\nServer=\xff\xfeSRV", "P.GDB",
                 "\uFFFD\uFFFDSRV"},
        FileCase{"Utf16", QByteArray("\xff\xfe[\0G\0e\0n\0", 10), "", ""},
        FileCase{"NamesWithoutValues", "[General]\n=novalue\n==\n[]\n[\n", "", ""},
        FileCase{"AHugeLine",
                 "[General]\nCurrent%20Database=" + QByteArray(1 << 20, 'x') + "\nServer=SRV1\n",
                 QString(1 << 20, QLatin1Char('x')), "SRV1"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- a file the user cannot read or write ---------------------------------------------------

// Runs `body` as a user who is not the superuser (who could read any file): in a child
// process that takes the "nobody" account when the test runs as root. Returns the child's
// exit code; its findings go to stderr.
int RunAsOrdinaryUser(const QString& folder, const std::function<int()>& body) {
  uid_t uid = ::geteuid();
  gid_t gid = ::getegid();
  if (uid == 0) {
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody == nullptr) return 100;
    uid = nobody->pw_uid;
    gid = nobody->pw_gid;
    if (::chown(QFile::encodeName(folder).constData(), uid, gid) != 0) return 101;
  }
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::geteuid() == 0 && (::setgid(gid) != 0 || ::setuid(uid) != 0)) ::_exit(102);
    ::_exit(body());
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return 103;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 104;
}

int Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  return 1;
}

TEST(UnreadableSettingsFile, OpensEmptyRefusesTheWriteAndLeavesTheFileAsItWas) {
  QTemporaryDir config;
  const QString folder = config.path();
  const int code = RunAsOrdinaryUser(folder, [&folder] {
    common::FileSettingsStore store(folder);
    if (!store.OpenKey(kLoginSettingsKey, common::KeyAccess::CreateIfMissing))
      return Fail("the key was not created");
    store.WriteString(kCurrentDatabaseValue, "D:\\DATA\\P.GDB");
    store.WriteString(kCurrentUserValue, "SMITH");
    const QString file = store.KeyFilePath(kLoginSettingsKey);
    const QByteArray path = QFile::encodeName(file);
    if (::chmod(path.constData(), 0) != 0) return Fail("chmod");

    // What the dialog finds: the key is there but cannot be opened, so nothing is read and
    // nothing is said; the boxes start empty.
    common::FileSettingsStore dialog(folder);
    const LoginFormState state = ReadLoginSettings(dialog);
    if (state.keyCreated) return Fail("the key was made again");
    if (state.error) return Fail("a read error was reported");
    if (!state.practiceText.isEmpty() || !state.userText.isEmpty()) return Fail("values were read");
    // OK: the first write is refused with the dialog's message.
    try {
      WriteLoginSettings(dialog, {"SRV9", "P9.GDB", "USER9"});
      return Fail("the write went through");
    } catch (const common::SettingsError& e) {
      if (QString::fromUtf8(e.what()) != "Failed to set data for 'Current Database'")
        return Fail(e.what());
    }
    // Nothing was written, half or whole.
    if (::chmod(path.constData(), 0600) != 0) return Fail("chmod back");
    common::FileSettingsStore after(folder);
    const LoginFormState kept = ReadLoginSettings(after);
    if (kept.practiceText != "D:\\DATA\\P.GDB" || kept.userText != "SMITH")
      return Fail("the file changed");
    return 0;
  });
  EXPECT_EQ(code, 0) << "see the child's message above";
}

}  // namespace
}  // namespace mirolet::login
