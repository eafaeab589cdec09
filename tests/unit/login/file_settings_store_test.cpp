// The settings key as a file: where it lives, how it is created, what reads as empty, what
// is an error, and that writers sharing the key, or dying mid-write, do not corrupt it.
#include "common/file_settings_store.h"
#include "login/login_rules.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

namespace mirolet::login {
namespace {

// Each test gets a fixture of its own, and with it an empty temporary configuration folder, so no
// test sees another's settings or touches the user's.
class FileSettingsStoreTest : public ::testing::Test {
 protected:
  // The path is spelled out here and not taken from KeyFilePath, so a change in how keys map to
  // files shows up as a failing test.
  QString KeyFile() const {
    return config_.path() + "/mirolet/HKEY_CURRENT_USER/SOFTWARE/MIROLET/CURRENT.ini";
  }

  // A store on the login key, created when missing.
  std::unique_ptr<common::FileSettingsStore> OpenStore() {
    auto store = std::make_unique<common::FileSettingsStore>(config_.path());
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function returning
    // a store cannot do. After a failure the test still gets its store.
    EXPECT_TRUE(store->OpenKey(kLoginSettingsKey, common::KeyAccess::CreateIfMissing));
    return store;
  }

  // Puts a file in the key's place without going through the store. The folders are made first
  // because QFile creates the file but not its parents. The content is flushed when file goes out
  // of scope, so a store opened afterwards sees all of it.
  void WriteFile(const QByteArray& content) {
    QDir().mkpath(QFileInfo(KeyFile()).path());
    QFile file(KeyFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
  }

  QByteArray FileContent() const {
    QFile file(KeyFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  static mode_t Mode(const QString& path) {
    struct stat info {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    // The mask drops the file type and keeps the permission, setuid, setgid and sticky bits: a
    // regular file's 0100600 becomes 0600.
    return info.st_mode & 07777;
  }

  // Deletes the folder and everything in it when the fixture is destroyed.
  QTemporaryDir config_;
};

TEST_F(FileSettingsStoreTest, KeyPathMapsToFoldersUnderTheUserHive) {
  const common::FileSettingsStore store(config_.path());
  EXPECT_EQ(store.KeyFilePath(kLoginSettingsKey), KeyFile());
}

TEST_F(FileSettingsStoreTest, DefaultFolderFollowsXdgConfigHome) {
  // The variable belongs to the whole process, so it is put back at the end for the tests that
  // follow. A null value means it was not set, and by then it is unset again.
  const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
  EXPECT_EQ(common::FileSettingsStore::DefaultConfigHome(), config_.path());
  // A relative path counts as no path: the result is the same as with the variable unset.
  qputenv("XDG_CONFIG_HOME", "relative/ignored");
  EXPECT_EQ(common::FileSettingsStore::DefaultConfigHome(), QDir::homePath() + "/.config");
  qunsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(common::FileSettingsStore::DefaultConfigHome(), QDir::homePath() + "/.config");
  if (!saved.isNull()) qputenv("XDG_CONFIG_HOME", saved);
}

TEST_F(FileSettingsStoreTest, CreatingTheKeyMakesAnEmptyPrivateFile) {
  common::FileSettingsStore store(config_.path());
  EXPECT_FALSE(store.KeyExists(kLoginSettingsKey));
  // Opening without the right to create must fail and also leave no file behind, which the next
  // line checks.
  EXPECT_FALSE(store.OpenKey(kLoginSettingsKey, common::KeyAccess::OpenOnly));
  EXPECT_FALSE(QFileInfo::exists(KeyFile()));

  ASSERT_TRUE(store.OpenKey(kLoginSettingsKey, common::KeyAccess::CreateIfMissing));
  EXPECT_TRUE(store.KeyExists(kLoginSettingsKey));
  EXPECT_EQ(QFileInfo(KeyFile()).size(), 0);
  EXPECT_EQ(Mode(KeyFile()), mode_t(0600));
}

TEST_F(FileSettingsStoreTest, WritesKeepTheFilePrivate) {
  auto store = OpenStore();
  store->WriteString("Current User", "SMITH");
  store->WriteString("Server", "SRV1");
  EXPECT_EQ(Mode(KeyFile()), mode_t(0600));
}

TEST_F(FileSettingsStoreTest, AWriteMakesAFileOthersCouldReadPrivate) {
  // Modes a key's file may come with: copied in, made by hand or by an older program.
  for (const mode_t mode : {mode_t(0644), mode_t(0666), mode_t(0640), mode_t(0700)}) {
    SCOPED_TRACE(mode);
    WriteFile("[General]\nServer=SRV1\n");
    // The mode a new file gets depends on the process's umask, so each case sets its own
    // explicitly.
    ASSERT_EQ(::chmod(QFile::encodeName(KeyFile()).constData(), mode), 0);
    // Without this check a file system that ignores chmod would let the case pass without testing
    // anything.
    ASSERT_EQ(Mode(KeyFile()), mode);
    auto store = OpenStore();
    store->WriteString("Current User", "SMITH");
    // The mode must be exactly 0600, so 0700 has to lose its execute bit as well.
    EXPECT_EQ(Mode(KeyFile()), mode_t(0600));
    EXPECT_EQ(store->ReadString("Server"), "SRV1");
    EXPECT_EQ(store->ReadString("Current User"), "SMITH");
  }
}

TEST_F(FileSettingsStoreTest, MissingAndEmptyValuesReadAsEmpty) {
  // QSettings writes an invalid variant as @Invalid() and a byte array as @ByteArray(...). With
  // nothing inside, both read as empty text, while BadTypeTest expects an error for a byte array
  // with content.
  WriteFile("[General]\nServer=\nOther=@Invalid()\nBytes=@ByteArray()\n");
  auto store = OpenStore();
  EXPECT_EQ(store->ReadString("Current User"), "");
  EXPECT_EQ(store->ReadString("Server"), "");
  EXPECT_EQ(store->ReadString("Other"), "");
  EXPECT_EQ(store->ReadString("Bytes"), "");
}

class RoundTripTest : public FileSettingsStoreTest,
                      public ::testing::WithParamInterface<QString> {};

TEST_P(RoundTripTest, TextComesBackAsWritten) {
  {
    // The inner scope destroys the writing store before the second one opens, so the text cannot
    // come from the first store's memory.
    auto store = OpenStore();
    store->WriteString("Current Database", GetParam());
  }
  auto store = OpenStore();  // a fresh store reads it from the file
  EXPECT_EQ(store->ReadString("Current Database"), GetParam());
}

// Many of these mean something in an INI file: a comma separates list items, a leading @ marks a
// typed value, a semicolon starts a comment and a backslash an escape. Each must come back as the
// literal text.
INSTANTIATE_TEST_SUITE_P(Texts, RoundTripTest,
                         ::testing::Values("D:\\DATA\\P.GDB", "", " spaced ", "a, b, c",
                                           "@Variant(\\0\\0\\0\\x7f)", "@ByteArray(x)", "k=v;#x",
                                           "\"quoted\"",
                                           QString::fromUtf8("Caf\xc3\xa9 \xe2\x82\xac"),
                                           "line\nbreak", "/srv/mirolet/p.gdb"));

struct BadTypeCase {
  // Becomes the end of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  QByteArray line;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in BadTypeCase's namespace.
// Without it a failing case is printed as raw bytes.
void PrintTo(const BadTypeCase& c, std::ostream* os) {
  *os << c.name;
}

class BadTypeTest : public FileSettingsStoreTest,
                    public ::testing::WithParamInterface<BadTypeCase> {};

TEST_P(BadTypeTest, ValueThatIsNotPlainTextIsAnError) {
  // QSettings encodes the blank in a key name as %20. This second, valid value shows below that a
  // bad one does not spoil the rest of the file.
  WriteFile("[General]\n" + GetParam().line + "\nCurrent%20User=SMITH\n");
  auto store = OpenStore();
  try {
    store->ReadString("Server");
    // FAIL returns from the test and throws nothing, so the handler below sees only the store's
    // own error.
    FAIL() << "no error";
  } catch (const common::SettingsError& e) {
    EXPECT_STREQ(e.what(), "Invalid data type for 'Server'");
  }
  EXPECT_EQ(store->ReadString("Current User"), "SMITH");
}

// The unquoted comma in the first case makes QSettings read a string list. The lambda names the
// tests, so that case ends in "/List".
INSTANTIATE_TEST_SUITE_P(
    Lines, BadTypeTest,
    ::testing::Values(BadTypeCase{"List", "Server=SRV1, SRV2"},
                      BadTypeCase{"Bytes", "Server=@ByteArray(SRV1)"},
                      BadTypeCase{"Number", "Server=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)"},
                      BadTypeCase{"Rect", "Server=@Rect(1 2 3 4)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileSettingsStoreTest, OtherValuesAndSectionsAreLeftAlone) {
  WriteFile("[General]\nMine=1\n\n[Elsewhere]\nTheirs=2\n");
  auto store = OpenStore();
  store->WriteString("Server", "SRV1");
  // Reads the file without the store. Values under [General] have no group prefix, hence "Mine"
  // but "Elsewhere/Theirs".
  QSettings file(KeyFile(), QSettings::IniFormat);
  EXPECT_EQ(file.value("Mine").toString(), "1");
  EXPECT_EQ(file.value("Elsewhere/Theirs").toString(), "2");
  EXPECT_EQ(file.value("Server").toString(), "SRV1");
}

TEST_F(FileSettingsStoreTest, KeyThatCannotBeCreatedReadsEmptyAndRefusesWrites) {
  // A plain file where the configuration folder should be: nothing can be made below it.
  const QString blocked = config_.path() + "/blocked";
  QFile file(blocked);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();

  common::FileSettingsStore store(blocked);
  EXPECT_FALSE(store.OpenKey(kLoginSettingsKey, common::KeyAccess::CreateIfMissing));
  EXPECT_EQ(store.ReadString("Current Database"), "");
  try {
    store.WriteString("Current Database", "P.GDB");
    FAIL() << "no error";
  } catch (const common::SettingsError& e) {
    EXPECT_STREQ(e.what(), "Failed to set data for 'Current Database'");
  }
}

TEST_F(FileSettingsStoreTest, WriteFailsWhenTheKeysFolderCannotBeWritten) {
  auto store = OpenStore();
  store->WriteString("Server", "SRV1");
  // The key's folder is replaced by a plain file after the key was opened.
  const QString folder = QFileInfo(KeyFile()).path();
  // This removes the key's file too. The open has already succeeded, so only the write can report
  // the trouble.
  ASSERT_TRUE(QDir(folder).removeRecursively());
  QFile file(folder);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();

  EXPECT_THROW(store->WriteString("Server", "SRV2"), common::SettingsError);
}

TEST_F(FileSettingsStoreTest, KeyThatIsAFolderDoesNotOpen) {
  // Makes a folder with the name of the key's file itself, so the path exists but cannot hold
  // values.
  ASSERT_TRUE(QDir().mkpath(KeyFile()));
  common::FileSettingsStore store(config_.path());
  EXPECT_FALSE(store.OpenKey(kLoginSettingsKey, common::KeyAccess::CreateIfMissing));
  EXPECT_THROW(store.WriteString("Server", "SRV1"), common::SettingsError);
}

TEST_F(FileSettingsStoreTest, ClosedKeyReadsEmptyAndRefusesWrites) {
  auto store = OpenStore();
  store->WriteString("Server", "SRV1");
  store->CloseKey();
  EXPECT_EQ(store->ReadString("Server"), "");
  EXPECT_THROW(store->WriteString("Server", "SRV2"), common::SettingsError);
  // The refused write must not have reached the disk either.
  EXPECT_TRUE(QSettings(KeyFile(), QSettings::IniFormat).value("Server") == "SRV1");
}

// Runs body in a child process that ends with its own exit code; returns its pid.
template <class F>
pid_t Spawn(F body) {
  const pid_t pid = ::fork();
  // The child must end here. If it returned, it would go on running the tests and destroy its copy
  // of the fixture, deleting the folder the parent still uses. _exit also skips exit handlers and
  // the flushing of output buffers copied from the parent.
  if (pid == 0) _exit(body());
  return pid;
}

// Blocks until the child has ended. A child killed by a signal gives -1, which no exit status can
// be, as those run from 0 to 255.
int ExitCode(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(FileSettingsStoreTest, TwoProgramsWritingAtOnceLoseNothing) {
  OpenStore();  // the key exists before the writers start
  constexpr int kWrites = 150;
  auto writer = [this](const char* name, const char* prefix) {
    return Spawn([this, name, prefix] {
      // An exception must not leave the body, or the child would never reach _exit. It ends as
      // code 1, and a key that does not open as code 2.
      try {
        common::FileSettingsStore store(config_.path());
        if (!store.OpenKey(kLoginSettingsKey, common::KeyAccess::OpenOnly)) return 2;
        for (int i = 0; i < kWrites; ++i) {
          store.WriteString(name, QStringLiteral("%1-%2").arg(prefix).arg(i));
          // Each writer reads the other's value between its own writes, so the two keep meeting in
          // the one file.
          store.ReadString(name == QStringLiteral("Server") ? "Current User" : "Server");
        }
        return 0;
      } catch (...) {
        return 1;
      }
    });
  };
  // The writers change different values of the same file. If one wrote back an outdated copy, the
  // other's latest value would be lost.
  const pid_t a = writer("Server", "A");
  const pid_t b = writer("Current User", "B");

  // Meanwhile this program reads: every read sees a whole file.
  auto reader = OpenStore();
  for (int i = 0; i < kWrites; ++i) {
    EXPECT_NO_THROW(reader->ReadString("Server"));
    EXPECT_NO_THROW(reader->ReadString("Current User"));
  }

  // Both writers must have ended before the last values are compared.
  EXPECT_EQ(ExitCode(a), 0);
  EXPECT_EQ(ExitCode(b), 0);
  // The last pass has i = 149, so "A-149" and "B-149" must both be there.
  EXPECT_EQ(reader->ReadString("Server"), QStringLiteral("A-%1").arg(kWrites - 1));
  EXPECT_EQ(reader->ReadString("Current User"), QStringLiteral("B-%1").arg(kWrites - 1));
  EXPECT_EQ(Mode(KeyFile()), mode_t(0600));
}

TEST_F(FileSettingsStoreTest, ProgramKilledWhileWritingLeavesAWholeFile) {
  auto store = OpenStore();
  store->WriteString("Current User", "SMITH");
  // A long value makes each write take longer, so the kill is more likely to land inside one.
  const QString big(200000, QLatin1Char('x'));
  // The pipe holds the parent back until the child has written once. Without it the kill could
  // come before there was any value to check.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = Spawn([&] {
    common::FileSettingsStore own(config_.path());
    own.OpenKey(kLoginSettingsKey, common::KeyAccess::OpenOnly);
    for (int i = 0;; ++i) {
      // The last digit runs from 0 to 9 and over again, so the content changes while the length
      // stays at 200001.
      own.WriteString("Current Database", big + QString::number(i % 10));
      if (i == 0 && ::write(ready[1], "x", 1) != 1) return 1;
    }
  });
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);  // it has written once and goes on writing
  ::kill(child, SIGKILL);
  // Confirms that the signal ended the child and that it did not return early with 1.
  EXPECT_EQ(ExitCode(child), -1);
  ::close(ready[0]);
  ::close(ready[1]);

  const QString value = store->ReadString("Current Database");
  // Which digit is last depends on when the kill came, so only the length and the long part are
  // checked.
  EXPECT_EQ(value.size(), big.size() + 1);
  EXPECT_TRUE(value.startsWith(big));
  EXPECT_EQ(store->ReadString("Current User"), "SMITH");
  // Its lock is stale now: this program can still write.
  store->WriteString("Server", "SRV1");
  EXPECT_EQ(store->ReadString("Server"), "SRV1");
}

}  // namespace
}  // namespace mirolet::login
