#pragma once
// What the window fault tests share: a small practice on a server of the tests' own, the
// login that reaches it, and the ways the server goes away.

#include <QString>

#include <memory>
#include <string>

#include "support/fault_server.h"
#include "support/login_driver.h"

namespace mirolet::test {

// Companies 1 (Alpha Health) and 2 (Beta Care); account 301 (Ann Smith, Alpha) with three
// past appointments (ids 1 to 3) and a treatment of 10.00, account 302 (Bob Jones, Beta) with
// one appointment today (id 4).
std::unique_ptr<testing::ServerDatabase> MakeFaultPractice(testing::FaultServer& server,
                                                           const std::string& prefix);

// The login dialog's input for that practice: server "localhost/<port>" over TCP/IP.
LoginInput LoginTo(const testing::FaultServer& server, const testing::ServerDatabase& practice);

// A column of an appointment as stored, read on a connection of its own ("(gone)").
std::string StoredText(const testing::ServerDatabase& practice, const char* column, int activityId);

// Whether a message is the tools' own text for a connection whose server has gone, and not the
// client library's words alone.
bool IsConnectionLostText(const QString& text);

// How the server goes: an orderly stop, or a crash.
enum class Loss { Stop, Crash };
void LoseServer(testing::FaultServer& server, Loss loss);
std::string LossName(Loss loss);

}  // namespace mirolet::test
