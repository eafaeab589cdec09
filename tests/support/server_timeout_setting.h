#pragma once
// The user's setting that bounds a call's wait for the practice server, for one test: written
// on creation (read at the next login), emptied again (the default) at the end.

#include <QString>

#include <gtest/gtest.h>

#include "common/file_settings_store.h"

namespace mirolet::test {

class ServerTimeoutSetting {
 public:
  explicit ServerTimeoutSetting(const QString& seconds) { Write(seconds); }
  ~ServerTimeoutSetting() { Write(""); }
  ServerTimeoutSetting(const ServerTimeoutSetting&) = delete;
  ServerTimeoutSetting& operator=(const ServerTimeoutSetting&) = delete;

 private:
  static void Write(const QString& seconds) {
    common::FileSettingsStore store;
    ASSERT_TRUE(store.OpenKey("SOFTWARE\\MIROLET\\CURRENT", common::KeyAccess::CreateIfMissing));
    store.WriteString("Server Timeout", seconds);
    store.CloseKey();
  }
};

}  // namespace mirolet::test
