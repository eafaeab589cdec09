#pragma once
// The three strings the login dialog hands to a program's main window. Both main windows
// derive from this; the strings start empty and keep their values from one login to the next.

#include <QString>

namespace mirolet::login {

class TLoginHandOver {
 public:
  virtual ~TLoginHandOver() = default;

  QString LoginDatabase;  // the connection target
  QString LoginUser;
  QString LoginPassword;
};

}  // namespace mirolet::login
