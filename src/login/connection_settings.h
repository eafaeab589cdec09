#pragma once
// What a confirmed login gives a main window's connection, and how a connection is dropped
// before the next login or at the end: the same in both programs.

#include <chrono>

#include "login/login_handover.h"

namespace mirolet::data {
class Database;
}

namespace mirolet::common {
class SettingsStore;
}

namespace mirolet::login {

// The settings value that says how long a call may wait for the practice server, in whole
// seconds ("0": for ever). Missing or not a number of seconds: kDefaultServerTimeout.
inline constexpr const char* kServerTimeoutValue = "Server Timeout";
inline constexpr std::chrono::seconds kDefaultServerTimeout{60};
std::chrono::seconds ReadServerTimeout(common::SettingsStore& store);

// Sets the login's user name, password and target, and the server timeout from the user's
// settings, on a disconnected connection.
void ApplyLogin(data::Database& database, const TLoginHandOver& login);

// Runs a drop of the connection (closing its query, committing, detaching). A connection
// found already lost is gone all the same, so its loss is not the answer to the request that
// dropped it: the loss is let go of, and any other failure rises.
template <class Drop>
void DropConnection(Drop&& drop);

}  // namespace mirolet::login

#include "data/error.h"

template <class Drop>
void mirolet::login::DropConnection(Drop&& drop) {
  try {
    drop();
  } catch (const data::Error& error) {
    if (!error.IsConnectionLost()) throw;
  }
}
