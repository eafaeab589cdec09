// What the user types into the three drop-down boxes is kept exactly as typed, whichever way
// the box is left: stored, composed into the target and handed over as it stands.
#include "login_dialog_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <optional>

namespace mirolet::login::testing {
namespace {

enum class Box { Server, Practice, Protocol };
enum class Leave { Tab, Enter, ClickOk };

struct TypingCase {
  const char* name;
  Box box;
  QString typed;
  // What OK stores and hands over.
  QString server;        // "Server"
  QString activeServer;  // "ActiveServer"
  QString database;      // "Current Database"
  QString target;        // LoginDatabase
  std::optional<Protocol> protocol;
};

// The settings every case starts from: a remote server, a practice path with capitals, TCP/IP.
const std::map<QString, QString> kStored = {{"Current Database", "/data/P.GDB"},
                                            {"Server", "SRV1"},
                                            {"ActiveServer", "SRV1"},
                                            {"Current User", "SMITH"}};

const TypingCase kCases[] = {
    // A local server in any letter case stays as typed; "Server" keeps the remote one.
    {"ServerUpperLocal", Box::Server, "LOCAL", "SRV1", "LOCAL", "/data/P.GDB",
     "localhost:/data/P.GDB", Protocol::TcpIp},
    {"ServerMixedLocal", Box::Server, "Local", "SRV1", "Local", "/data/P.GDB",
     "localhost:/data/P.GDB", Protocol::TcpIp},
    // The start of an entry is not the entry.
    {"ServerPrefixOfLocal", Box::Server, "loc", "loc", "loc", "/data/P.GDB", "loc:/data/P.GDB",
     Protocol::TcpIp},
    {"ServerOtherCase", Box::Server, "srv1", "srv1", "srv1", "/data/P.GDB", "srv1:/data/P.GDB",
     Protocol::TcpIp},
    // Another file on a server that tells letter cases apart.
    {"PracticeOtherCase", Box::Practice, "/data/p.gdb", "SRV1", "SRV1", "/data/p.gdb",
     "SRV1:/data/p.gdb", Protocol::TcpIp},
    {"PracticePrefix", Box::Practice, "/data/P", "SRV1", "SRV1", "/data/P", "SRV1:/data/P",
     Protocol::TcpIp},
    // Only an entry's own text chooses it; any other text is no protocol, so the remote server
    // composes no target and the previous one stays.
    {"ProtocolOtherCase", Box::Protocol, "tcp/ip", "SRV1", "SRV1", "/data/P.GDB", "PREVIOUS",
     std::nullopt},
    {"ProtocolPrefix", Box::Protocol, "novell", "SRV1", "SRV1", "/data/P.GDB", "PREVIOUS",
     std::nullopt},
    {"ProtocolOtherCaseOfNetbui", Box::Protocol, "netbui", "SRV1", "SRV1", "/data/P.GDB",
     "PREVIOUS", std::nullopt},
    {"ProtocolTcpIp", Box::Protocol, "TCP/IP", "SRV1", "SRV1", "/data/P.GDB", "SRV1:/data/P.GDB",
     Protocol::TcpIp},
    {"ProtocolNetbui", Box::Protocol, "NETBUI", "SRV1", "SRV1", "/data/P.GDB",
     "\\\\SRV1\\/data/P.GDB", Protocol::NetBeui},
    {"ProtocolNovellSpx", Box::Protocol, "Novell SPX", "SRV1", "SRV1", "/data/P.GDB",
     "SRV1@/data/P.GDB", Protocol::NovellSpx},
};

const char* LeaveName(Leave leave) {
  switch (leave) {
    case Leave::Tab:
      return "Tab";
    case Leave::Enter:
      return "Enter";
    case Leave::ClickOk:
      return "ClickOk";
  }
  return "?";
}

void PrintTo(const TypingCase& c, std::ostream* os) {
  *os << c.name;
}

void PrintTo(Leave leave, std::ostream* os) {
  *os << LeaveName(leave);
}

using Param = std::tuple<TypingCase, Leave>;

class LoginTypingTest : public LoginDialogTest, public ::testing::WithParamInterface<Param> {
 protected:
  static QComboBox* BoxOf(TLog_In* dialog, Box box) {
    switch (box) {
      case Box::Server:
        return dialog->ComboBox1;
      case Box::Practice:
        return dialog->ComboBox2;
      case Box::Protocol:
        return dialog->ComboBox3;
    }
    return nullptr;
  }
};

TEST_P(LoginTypingTest, TypedTextStaysAsTyped) {
  const TypingCase& c = std::get<0>(GetParam());
  const Leave leave = std::get<1>(GetParam());
  StoreSettings(kStored);
  frmMain_.LoginDatabase = "PREVIOUS";
  auto dialog = MakeDialog();
  QComboBox* box = BoxOf(dialog.get(), c.box);
  const int result = Run(*dialog, [&](TLog_In* shown) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(shown));
    // Click into the box, select what it holds and type over it.
    QLineEdit* edit = box->lineEdit();
    QTest::mouseClick(edit, Qt::LeftButton);
    ASSERT_TRUE(edit->hasFocus());
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, c.typed);
    switch (leave) {
      case Leave::Tab:
        QTest::keyClick(edit, Qt::Key_Tab);
        EXPECT_FALSE(edit->hasFocus());
        EXPECT_EQ(box->currentText(), c.typed) << "as shown once the box is left";
        QTest::mouseClick(shown->BitBtn1, Qt::LeftButton);
        break;
      case Leave::Enter:
        QTest::keyClick(edit, Qt::Key_Return);
        break;
      case Leave::ClickOk:
        QTest::mouseClick(shown->BitBtn1, Qt::LeftButton);
        break;
    }
  });
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_EQ(box->currentText(), c.typed);
  EXPECT_EQ(Stored("Server").toString(), c.server);
  EXPECT_EQ(Stored("ActiveServer").toString(), c.activeServer);
  EXPECT_EQ(Stored("Current Database").toString(), c.database);
  EXPECT_EQ(frmMain_.LoginDatabase, c.target);
  EXPECT_EQ(dialog->ChosenProtocol(), c.protocol);
  if (c.protocol) {
    // An entry typed exactly is that entry, as if chosen from the list.
    EXPECT_EQ(dialog->ComboBox3->currentIndex(), int(*c.protocol));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, LoginTypingTest,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(Leave::Tab, Leave::Enter,
                                                              Leave::ClickOk)),
                         [](const ::testing::TestParamInfo<Param>& info) {
                           return std::string(std::get<0>(info.param).name) + "_" +
                                  LeaveName(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace mirolet::login::testing
