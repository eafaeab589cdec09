#pragma once
// The login dialog's rules, free of any window: what the settings key fills in when the
// dialog is created, what OK writes back, and how the connection target is composed.

#include <QString>
#include <QStringList>

#include <optional>

namespace mirolet::common {
class SettingsStore;
}

namespace mirolet::login {

// The settings key and its four values. The password is never stored.
inline const QString kLoginSettingsKey = QStringLiteral("SOFTWARE\\MIROLET\\CURRENT");
inline const QString kCurrentDatabaseValue = QStringLiteral("Current Database");
inline const QString kServerValue = QStringLiteral("Server");
inline const QString kActiveServerValue = QStringLiteral("ActiveServer");
inline const QString kCurrentUserValue = QStringLiteral("Current User");

// The entries of the protocol box, in their order.
enum class Protocol { TcpIp = 0, NetBeui = 1, NovellSpx = 2 };
inline const QStringList kProtocolEntries = {QStringLiteral("TCP/IP"), QStringLiteral("NETBUI"),
                                             QStringLiteral("Novell SPX")};
// The protocol of a protocol box entry index; none for -1 or any other index.
std::optional<Protocol> ProtocolFromIndex(int index);

// A server text is local when its ASCII upper case is "LOCAL": only a to z are raised and
// nothing is trimmed, so " local" and "localhost" are not local.
bool IsLocalServer(const QString& server);

// The connection target for a server text, a chosen protocol (if any) and a practice path:
// "localhost:P" for a local server, "S:P", "\\S\P" or "S@P" by protocol, and the current
// target unchanged when a remote server has no protocol. Nothing is validated.
QString ComposeConnectionTarget(const QString& server, std::optional<Protocol> protocol,
                                const QString& practice, const QString& currentTarget);

// What the dialog's controls show once the settings have been read.
struct LoginFormState {
  QStringList serverItems{QStringLiteral("local")};
  int serverIndex = -1;  // chosen entry of the server box, -1 for none
  QString serverText;    // the server box's text
  QStringList practiceItems;
  int practiceIndex = -1;
  QString practiceText;
  int protocolIndex = -1;  // chosen entry of the protocol box, -1 for none
  QString userText;
  QString serverName;        // "Server" as read
  QString activeServerName;  // "ActiveServer" as read
  bool keyCreated = false;   // the key was missing and has been created: nothing was read
  // The message of a read that failed; the steps after it did not run.
  std::optional<QString> error;
};

// Opens the store on the login key (creating it, empty, when missing) and reads it into the
// state the dialog opens with; a key just created reads nothing and chooses TCP/IP, as a key
// read in full does. The key is left open. A value of the wrong type stops the reading: the
// message goes into `error` and the state stays as filled so far.
LoginFormState ReadLoginSettings(common::SettingsStore& store);

// What the user confirmed with OK.
struct LoginEntries {
  QString server;    // server box text
  QString practice;  // practice box text
  QString user;      // user box text
};

// Writes "Current Database", "Current User", "Server" (only for a server that is not local)
// and "ActiveServer", in that order, as typed. Stops at the first failure by throwing
// common::SettingsError.
void WriteLoginSettings(common::SettingsStore& store, const LoginEntries& entries);

}  // namespace mirolet::login
