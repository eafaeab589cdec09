#pragma once
// Drives the real login dialog from window tests: fills its boxes and confirms or cancels.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace mirolet::test {

struct LoginInput {
  QString server = "local";
  QString practice;
  QString user = "DEMO";
  QString password = "demo";
  bool confirm = true;  // OK; false presses Cancel
};

// When the next login dialog opens, fills it and presses OK or Cancel. The flag turns true
// once it has been answered.
std::shared_ptr<bool> AnswerNextLogin(const LoginInput& input);

// The same as a person types it: each box clicked, what it holds selected and typed over, then
// OK or Cancel clicked. The protocol box is left as the dialog opened with it.
std::shared_ptr<bool> TypeNextLogin(const LoginInput& input);

// The user's settings in an empty folder of their own (XDG_CONFIG_HOME) while this lives, as
// on a first start; the folder the variable named before is restored afterwards.
class FreshSettingsFolder {
 public:
  FreshSettingsFolder();
  ~FreshSettingsFolder();
  FreshSettingsFolder(const FreshSettingsFolder&) = delete;
  FreshSettingsFolder& operator=(const FreshSettingsFolder&) = delete;

 private:
  QTemporaryDir folder_;
  QByteArray previous_;
};

}  // namespace mirolet::test
