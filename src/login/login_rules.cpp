/*
 * Turns stored settings into the login dialog's opening state, and its entries back into settings
 * and a connection target. ReadLoginSettings opens the key and leaves it open; WriteLoginSettings
 * opens nothing itself, so it relies on an earlier read through the same store. IsLocalServer is
 * the shared test: it steers the chosen server on reading, the "Server" value on writing and the
 * form of the target.
 */
#include "login/login_rules.h"

#include "common/settings_store.h"

namespace mirolet::login {
namespace {

QChar AsciiUpper(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'a' && u <= u'z') ? QChar(char16_t(u - u'a' + u'A')) : c;
}

// Steps of the read that run once the key exists; each may throw common::SettingsError, which
// leaves `state` as filled so far.
void ReadExistingKey(common::SettingsStore& store, LoginFormState& state) {
  // The practice is read first, so if a later value fails the practice box is still filled, while
  // user and protocol stay unset.
  state.practiceText = store.ReadString(kCurrentDatabaseValue);
  state.practiceItems.append(state.practiceText);
  state.practiceIndex = int(state.practiceItems.size()) - 1;

  state.serverName = store.ReadString(kServerValue);
  state.activeServerName = store.ReadString(kActiveServerValue);
  if (IsLocalServer(state.serverName)) {
    state.serverIndex = 0;
  } else {
    if (!state.serverName.isEmpty()) state.serverItems.append(state.serverName);
    state.serverIndex = -1;
    // With "Server" alpha and "ActiveServer" ALPHA the list is local, alpha and index 1 is chosen.
    // An active name that matches no entry leaves -1 and an empty server text.
    for (int i = 0; i < state.serverItems.size(); ++i) {
      if (state.serverItems[i].compare(state.activeServerName, Qt::CaseInsensitive) == 0) {
        state.serverIndex = i;
        break;
      }
    }
  }
  state.serverText = state.serverIndex >= 0 ? state.serverItems[state.serverIndex] : QString();

  // The protocol is not among the stored values, so each full read starts again at TCP/IP.
  state.protocolIndex = int(Protocol::TcpIp);
  state.userText = store.ReadString(kCurrentUserValue);
}

}  // namespace

std::optional<Protocol> ProtocolFromIndex(int index) {
  // Checked before the cast, so that Protocol holds only its three named values; -1 means no entry
  // was chosen.
  if (index < 0 || index >= kProtocolEntries.size()) return std::nullopt;
  return Protocol(index);
}

bool IsLocalServer(const QString& server) {
  static const QString kLocal = QStringLiteral("LOCAL");
  if (server.size() != kLocal.size()) return false;
  for (int i = 0; i < server.size(); ++i) {
    if (AsciiUpper(server[i]) != kLocal[i]) return false;
  }
  return true;
}

QString ComposeConnectionTarget(const QString& server, std::optional<Protocol> protocol,
                                const QString& practice, const QString& currentTarget) {
  if (IsLocalServer(server)) return QStringLiteral("localhost:") + practice;
  if (!protocol) return currentTarget;
  switch (*protocol) {
    case Protocol::TcpIp:
      return server + QLatin1Char(':') + practice;
    case Protocol::NetBeui:
      return QStringLiteral("\\\\") + server + QLatin1Char('\\') + practice;
    case Protocol::NovellSpx:
      return server + QLatin1Char('@') + practice;
  }
  return currentTarget;
}

LoginFormState ReadLoginSettings(common::SettingsStore& store) {
  LoginFormState state;
  if (!store.KeyExists(kLoginSettingsKey)) {
    store.OpenKey(kLoginSettingsKey, common::KeyAccess::CreateIfMissing);
    state.keyCreated = true;
    // A first login needs a protocol as much as any later one: without it a server other than
    // "local" composes no connection target.
    state.protocolIndex = int(Protocol::TcpIp);
    return state;
  }
  // A key that cannot be opened is not reported: every value then reads as empty.
  store.OpenKey(kLoginSettingsKey, common::KeyAccess::OpenOnly);
  // Only the value reads are caught and turned into `error`; an exception from KeyExists or
  // OpenKey goes to the caller.
  try {
    ReadExistingKey(store, state);
  } catch (const common::SettingsError& e) {
    state.error = QString::fromUtf8(e.what());
  }
  return state;
}

void WriteLoginSettings(common::SettingsStore& store, const LoginEntries& entries) {
  store.WriteString(kCurrentDatabaseValue, entries.practice);
  store.WriteString(kCurrentUserValue, entries.user);
  // A local login keeps the last remote name: after alpha and then local, "Server" is still alpha
  // and "ActiveServer" is local, so the next read lists both and chooses local.
  if (!IsLocalServer(entries.server)) store.WriteString(kServerValue, entries.server);
  store.WriteString(kActiveServerValue, entries.server);
}

}  // namespace mirolet::login
