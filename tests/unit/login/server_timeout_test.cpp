// The server timeout as a user writes it into the settings file by hand: whole seconds, "0"
// for ever, anything else the default of 60.
#include "common/file_settings_store.h"
#include "login/connection_settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace mirolet::login {
namespace {

struct TimeoutCase {
  const char* line;  // as written in the file, under [General]
  long seconds;
};

TEST(ServerTimeout, ReadFromTheHandWrittenFileOrTheDefault) {
  const TimeoutCase cases[] = {
      {"Server%20Timeout=120", 120},  // as the README tells the administrator
      {"Server%20Timeout=0", 0},        {"Server%20Timeout= 15 ", 15},
      {"Server%20Timeout=", 60},        {"Server%20Timeout=soon", 60},
      {"Server%20Timeout=-5", 60},      {"Server%20Timeout=2.5", 60},
      {"Server%20Timeout=9999999", 60}, {"Other=1", 60},
  };
  for (const TimeoutCase& c : cases) {
    SCOPED_TRACE(c.line);
    QTemporaryDir config;
    const QString file = config.path() + "/mirolet/HKEY_CURRENT_USER/SOFTWARE/MIROLET/CURRENT.ini";
    QDir().mkpath(QFileInfo(file).path());
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(QByteArray("[General]\n") + c.line + "\nCurrent%20User=SYSDBA\n");
    out.close();
    common::FileSettingsStore store(config.path());
    EXPECT_EQ(ReadServerTimeout(store).count(), c.seconds);
  }
}

TEST(ServerTimeout, NoSettingsFileGivesTheDefault) {
  QTemporaryDir config;
  common::FileSettingsStore store(config.path());
  EXPECT_EQ(ReadServerTimeout(store).count(), 60);
  EXPECT_FALSE(store.KeyExists("SOFTWARE\\MIROLET\\CURRENT")) << "reading created the key";
}

}  // namespace
}  // namespace mirolet::login
