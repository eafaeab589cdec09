#pragma once
// Drives the real login dialog from window tests: fills its boxes and confirms or cancels.

#include <QString>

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

}  // namespace mirolet::test
