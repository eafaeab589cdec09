// The login rules without any window: the local-server test, the connection target, what the
// settings key fills in at creation and what OK writes back.
#include "login/login_rules.h"
#include "fake_settings_store.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace mirolet::login {
namespace {

using testing::FakeSettingsStore;

struct LocalCase {
  QString server;
  bool local;
};

// Hands on to the printer for QString, so a failure shows the server text itself, including any
// spaces around it.
void PrintTo(const LocalCase& c, std::ostream* os) {
  PrintTo(c.server, os);
}

class IsLocalServerTest : public ::testing::TestWithParam<LocalCase> {};

// Case is ignored for the plain letters only, and the whole text must match. A name such as
// "localhost" or " local" therefore counts as a remote server.
TEST_P(IsLocalServerTest, OnlyAsciiLettersAreRaisedAndNothingIsTrimmed) {
  EXPECT_EQ(IsLocalServer(GetParam().server), GetParam().local);
}

INSTANTIATE_TEST_SUITE_P(
    Servers, IsLocalServerTest,
    ::testing::Values(LocalCase{"local", true}, LocalCase{"Local", true}, LocalCase{"LOCAL", true},
                      LocalCase{"lOcAl", true}, LocalCase{" local", false},
                      LocalCase{"local ", false}, LocalCase{"localhost", false},
                      LocalCase{"loca", false}, LocalCase{"", false}, LocalCase{"lo cal", false},
                      // Full-width letters upper-case to "LOCAL" in Unicode, but not in ASCII.
                      LocalCase{QString::fromUtf8("\xef\xbd\x8c\xef\xbd\x8f\xef\xbd\x83\xef\xbd\x81"
                                                  "\xef\xbd\x8c"),
                                false},
                      LocalCase{"LOCAL\n", false}));

// An empty protocol means that none is chosen. The current text is the target from before, which
// is the result when no new one can be composed.
struct TargetCase {
  const char* name;
  QString server;
  std::optional<Protocol> protocol;
  QString practice;
  QString current;
  QString expected;
};

void PrintTo(const TargetCase& c, std::ostream* os) {
  *os << c.name;
}

class ComposeConnectionTargetTest : public ::testing::TestWithParam<TargetCase> {};

TEST_P(ComposeConnectionTargetTest, GivesTheTargetForServerProtocolAndPractice) {
  // The parameter is owned by googletest for the length of the test, so a reference to it is
  // enough.
  const TargetCase& c = GetParam();
  EXPECT_EQ(ComposeConnectionTarget(c.server, c.protocol, c.practice, c.current), c.expected);
}

// A local server always gives "localhost:" and the practice, whatever the protocol. For SRV2 the
// protocol decides the form: a colon for TCP/IP, leading backslashes for NetBEUI and an at sign
// for SPX. Without a protocol the previous target is kept, even if it names another server. Empty
// parts are not refused: an empty server over TCP/IP gives ":D:\P.GDB".
INSTANTIATE_TEST_SUITE_P(
    Cases, ComposeConnectionTargetTest,
    ::testing::Values(
        TargetCase{"LocalAnyProtocol", "local", std::nullopt, "D:\\P.GDB", "old",
                   "localhost:D:\\P.GDB"},
        TargetCase{"LocalIgnoresSpx", "Local", Protocol::NovellSpx, "/db/p.gdb", "",
                   "localhost:/db/p.gdb"},
        TargetCase{"LocalEmptyPractice", "LOCAL", Protocol::TcpIp, "", "", "localhost:"},
        TargetCase{"TcpIp", "SRV2", Protocol::TcpIp, "D:\\DATA\\P.GDB", "", "SRV2:D:\\DATA\\P.GDB"},
        TargetCase{"NetBeui", "SRV2", Protocol::NetBeui, "D:\\DATA\\P.GDB", "",
                   "\\\\SRV2\\D:\\DATA\\P.GDB"},
        TargetCase{"NovellSpx", "SRV2", Protocol::NovellSpx, "D:\\DATA\\P.GDB", "",
                   "SRV2@D:\\DATA\\P.GDB"},
        TargetCase{"NoProtocolKeepsPrevious", "SRV2", std::nullopt, "D:\\P.GDB", "SRV1:C:\\OLD.GDB",
                   "SRV1:C:\\OLD.GDB"},
        TargetCase{"NoProtocolFirstLoginStaysEmpty", "SRV2", std::nullopt, "D:\\P.GDB", "", ""},
        TargetCase{"EmptyServerTcpIp", "", Protocol::TcpIp, "D:\\P.GDB", "", ":D:\\P.GDB"},
        TargetCase{"NotTrimmed", " local", Protocol::TcpIp, " p ", "", " local: p "}),
    [](const auto& info) { return std::string(info.param.name); });

// The index is a row in a list, with -1 for no choice. Both neighbours of the valid range give no
// protocol instead of the nearest one.
TEST(ProtocolFromIndexTest, OnlyTheThreeEntriesAreProtocols) {
  EXPECT_EQ(ProtocolFromIndex(0), Protocol::TcpIp);
  EXPECT_EQ(ProtocolFromIndex(1), Protocol::NetBeui);
  EXPECT_EQ(ProtocolFromIndex(2), Protocol::NovellSpx);
  EXPECT_EQ(ProtocolFromIndex(-1), std::nullopt);
  EXPECT_EQ(ProtocolFromIndex(3), std::nullopt);
}

TEST(ReadLoginSettingsTest, MissingKeyIsCreatedNothingIsReadAndTcpIpIsChosen) {
  FakeSettingsStore store;
  store.keyExists = false;
  // The values are there although the key is not, so reading them by mistake would show in the
  // state and not only in the recorded calls.
  store.values = {{"Current Database", "X"}, {"Current User", "U"}};

  const LoginFormState state = ReadLoginSettings(store);

  // The complete list of calls is compared, so an extra read or a CloseKey would fail the test
  // too.
  EXPECT_EQ(store.calls, QStringList({"KeyExists SOFTWARE\\MIROLET\\CURRENT",
                                      "OpenKey SOFTWARE\\MIROLET\\CURRENT create"}));
  EXPECT_TRUE(store.open);
  EXPECT_TRUE(state.keyCreated);
  EXPECT_EQ(state.serverItems, QStringList{"local"});
  // "local" is offered but not chosen: the list has a row while the index stays at -1 and the text
  // empty.
  EXPECT_EQ(state.serverIndex, -1);
  EXPECT_EQ(state.serverText, "");
  EXPECT_TRUE(state.practiceItems.isEmpty());
  EXPECT_EQ(state.practiceIndex, -1);
  // As when the key exists: a first login to a server other than "local" has a protocol.
  EXPECT_EQ(state.protocolIndex, 0);
  EXPECT_EQ(state.userText, "");
  EXPECT_FALSE(state.error);
}

TEST(ReadLoginSettingsTest, ExistingKeyIsOpenedAndReadInOrder) {
  FakeSettingsStore store;
  // The active server differs from the stored one in case only. The state keeps both names exactly
  // as they were read.
  store.values = {{"Current Database", "D:\\DATA\\P.GDB"},
                  {"Server", "SRV1"},
                  {"ActiveServer", "srv1"},
                  {"Current User", "SMITH"}};

  const LoginFormState state = ReadLoginSettings(store);

  // The order of the reads matters because a value of the wrong type stops the reading there, so
  // it decides which fields are filled by then.
  EXPECT_EQ(store.calls,
            QStringList({"KeyExists SOFTWARE\\MIROLET\\CURRENT",
                         "OpenKey SOFTWARE\\MIROLET\\CURRENT open", "Read Current Database",
                         "Read Server", "Read ActiveServer", "Read Current User"}));
  EXPECT_TRUE(store.open);  // left open for the writes on OK
  EXPECT_FALSE(state.keyCreated);
  EXPECT_EQ(state.practiceItems, QStringList{"D:\\DATA\\P.GDB"});
  EXPECT_EQ(state.practiceIndex, 0);
  EXPECT_EQ(state.practiceText, "D:\\DATA\\P.GDB");
  EXPECT_EQ(state.serverName, "SRV1");
  EXPECT_EQ(state.activeServerName, "srv1");
  EXPECT_EQ(state.protocolIndex, 0);
  EXPECT_EQ(state.userText, "SMITH");
  EXPECT_FALSE(state.error);
}

TEST(ReadLoginSettingsTest, EmptyKeyChoosesAnEmptyPracticeAndTcpIp) {
  FakeSettingsStore store;

  const LoginFormState state = ReadLoginSettings(store);

  // A key that exists but holds nothing gives one empty practice, and it is chosen. That differs
  // from a key just created, where the list has no rows at all.
  EXPECT_EQ(state.practiceItems, QStringList{""});
  EXPECT_EQ(state.practiceIndex, 0);
  EXPECT_EQ(state.serverItems, QStringList{"local"});
  EXPECT_EQ(state.serverIndex, -1);
  EXPECT_EQ(state.serverText, "");
  EXPECT_EQ(state.protocolIndex, 0);
  EXPECT_EQ(state.userText, "");
}

TEST(ReadLoginSettingsTest, KeyThatCannotBeOpenedReadsEveryValueAsEmpty) {
  FakeSettingsStore store;
  // The key exists but opening it fails, so the fake answers each read with an empty text in spite
  // of the values it holds. The state then looks like that of an empty key.
  store.openSucceeds = false;
  store.values = {{"Current Database", "X"}, {"Server", "SRV1"}, {"Current User", "U"}};

  const LoginFormState state = ReadLoginSettings(store);

  EXPECT_FALSE(state.error);  // not reported
  EXPECT_EQ(state.practiceItems, QStringList{""});
  EXPECT_EQ(state.serverItems, QStringList{"local"});
  EXPECT_EQ(state.serverName, "");
  EXPECT_EQ(state.protocolIndex, 0);
  EXPECT_EQ(state.userText, "");
}

// The stored server and the active one together decide the rows of the server box and which row is
// chosen; an index of -1 means no row.
struct ServerCase {
  const char* name;
  QString server;
  QString activeServer;
  QStringList items;
  int index;
};

void PrintTo(const ServerCase& c, std::ostream* os) {
  *os << c.name;
}

class ReadServerBoxTest : public ::testing::TestWithParam<ServerCase> {};

TEST_P(ReadServerBoxTest, ListsTheStoredServerAndChoosesTheActiveOne) {
  const ServerCase& c = GetParam();
  FakeSettingsStore store;
  store.values = {{"Server", c.server}, {"ActiveServer", c.activeServer}};

  const LoginFormState state = ReadLoginSettings(store);

  EXPECT_EQ(state.serverItems, c.items);
  EXPECT_EQ(state.serverIndex, c.index);
  // The text shown is the row from the list and not the active name: with SRV1 stored and srv1
  // active the box shows SRV1. The index is tested first because -1 has no row to look up.
  EXPECT_EQ(state.serverText, c.index >= 0 ? c.items[c.index] : QString());
  EXPECT_EQ(state.serverName, c.server);
  EXPECT_EQ(state.activeServerName, c.activeServer);
}

// A stored server that counts as local adds no second row and is chosen whatever the active name
// says. Otherwise the active name must match a row, ignoring case but not spaces: " LOCAL" chooses
// " local" in row 1 and not "local" in row 0, while "SRV1 " matches nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadServerBoxTest,
    ::testing::Values(ServerCase{"RemoteChosenIgnoringCase", "SRV1", "srv1", {"local", "SRV1"}, 1},
                      ServerCase{"RemoteStoredLocalActive", "SRV1", "LOCAL", {"local", "SRV1"}, 0},
                      ServerCase{"LocalServerWhateverActive", "LOCAL", "SRV9", {"local"}, 0},
                      ServerCase{"LocalServerEmptyActive", "local", "", {"local"}, 0},
                      ServerCase{"EmptyServerLocalActive", "", "local", {"local"}, 0},
                      ServerCase{"BothEmpty", "", "", {"local"}, -1},
                      ServerCase{"ActiveNamesNeither", "SRV1", "SRV2", {"local", "SRV1"}, -1},
                      ServerCase{"RemoteWithEmptyActive", "SRV1", "", {"local", "SRV1"}, -1},
                      ServerCase{"SpacedLocalIsRemote", " local", " LOCAL", {"local", " local"}, 1},
                      ServerCase{"ActiveNotTrimmed", "SRV1", "SRV1 ", {"local", "SRV1"}, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// Describes the state expected when one value has the wrong type: fields read before it are
// filled, the rest keep their starting values.
struct ReadFailureCase {
  const char* name;
  QString badValue;
  QStringList practiceItems;
  QString serverName;
  QStringList serverItems;
  int serverIndex;
  int protocolIndex;
  QString user;
};

void PrintTo(const ReadFailureCase& c, std::ostream* os) {
  *os << c.name;
}

class ReadFailureTest : public ::testing::TestWithParam<ReadFailureCase> {};

TEST_P(ReadFailureTest, StopsAtTheBadValueAndKeepsWhatWasFilled) {
  const ReadFailureCase& c = GetParam();
  FakeSettingsStore store;
  store.values = {{"Current Database", "P.GDB"},
                  {"Server", "SRV1"},
                  {"ActiveServer", "SRV1"},
                  {"Current User", "SMITH"}};
  store.badTypes = {c.badValue};

  const LoginFormState state = ReadLoginSettings(store);

  // ASSERT is needed because the next line reads the error's text, which must not be done when
  // there is none.
  ASSERT_TRUE(state.error);
  EXPECT_EQ(*state.error, QStringLiteral("Invalid data type for '%1'").arg(c.badValue));
  // The fake records a call before it throws, so the failed read is itself the last entry.
  EXPECT_EQ(store.calls.last(), "Read " + c.badValue);  // nothing read after it
  EXPECT_EQ(state.practiceItems, c.practiceItems);
  EXPECT_EQ(state.serverName, c.serverName);
  EXPECT_EQ(state.serverItems, c.serverItems);
  EXPECT_EQ(state.serverIndex, c.serverIndex);
  EXPECT_EQ(state.protocolIndex, c.protocolIndex);
  EXPECT_EQ(state.userText, c.user);
}

// The fields fill in steps. When the active server is bad, the server's name is already known, but
// its row is not yet in the list and no protocol is chosen. Only when the user name fails, as the
// last of the reads, are the rows, the choice in row 1 and protocol 0 in place.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadFailureTest,
    ::testing::Values(
        ReadFailureCase{"CurrentDatabase", "Current Database", {}, "", {"local"}, -1, -1, ""},
        ReadFailureCase{"Server", "Server", {"P.GDB"}, "", {"local"}, -1, -1, ""},
        ReadFailureCase{"ActiveServer", "ActiveServer", {"P.GDB"}, "SRV1", {"local"}, -1, -1, ""},
        ReadFailureCase{
            "CurrentUser", "Current User", {"P.GDB"}, "SRV1", {"local", "SRV1"}, 1, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The writes are listed in the fake's own wording, so one comparison checks the names, the values
// and their order.
struct WriteCase {
  const char* name;
  LoginEntries entries;
  QStringList writes;
};

void PrintTo(const WriteCase& c, std::ostream* os) {
  *os << c.name;
}

class WriteLoginSettingsTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WriteLoginSettingsTest, WritesInOrderAsTyped) {
  FakeSettingsStore store;
  // The key is marked open directly instead of through OpenKey, so the recorded calls hold nothing
  // but the writes.
  store.open = true;
  store.values = {{"Server", "OLD"}, {"Other", "kept"}};

  WriteLoginSettings(store, GetParam().entries);

  EXPECT_EQ(store.calls, GetParam().writes);
  EXPECT_EQ(store.values.value("Other"), "kept");
}

// A local server leaves "Server" alone and changes only "ActiveServer". The remote name stored
// earlier thus survives, and the next login still lists it, with "local" chosen. Empty texts are
// written like others and replace what was there, and spaces are kept, so " local" is stored as a
// remote server.
INSTANTIATE_TEST_SUITE_P(
    Cases, WriteLoginSettingsTest,
    ::testing::Values(WriteCase{"Remote",
                                {"SRV2", "D:\\DATA\\P.GDB", "SMITH"},
                                {"Write Current Database=D:\\DATA\\P.GDB",
                                 "Write Current User=SMITH", "Write Server=SRV2",
                                 "Write ActiveServer=SRV2"}},
                      WriteCase{"LocalKeepsServer",
                                {"Local", "P.GDB", "SMITH"},
                                {"Write Current Database=P.GDB", "Write Current User=SMITH",
                                 "Write ActiveServer=Local"}},
                      WriteCase{"EmptyTextsWritten",
                                {"", "", ""},
                                {"Write Current Database=", "Write Current User=", "Write Server=",
                                 "Write ActiveServer="}},
                      WriteCase{"NotTrimmed",
                                {" local", " p ", " u "},
                                {"Write Current Database= p ", "Write Current User= u ",
                                 "Write Server= local", "Write ActiveServer= local"}}),
    [](const auto& info) { return std::string(info.param.name); });

// This is a plain TEST, so it runs once and has no parameter, although it shares its name with the
// class above. The parametrised runs are listed under the prefix "Cases/" and do not clash with
// it.
TEST(WriteLoginSettingsTest, StopsAtTheFirstFailedWrite) {
  FakeSettingsStore store;
  store.open = true;
  store.failingWrites = {"Current Database"};

  try {
    WriteLoginSettings(store, {"SRV2", "P.GDB", "SMITH"});
    FAIL() << "no error";
  } catch (const common::SettingsError& e) {
    EXPECT_STREQ(e.what(), "Failed to set data for 'Current Database'");
  }
  // One entry shows that the error leaves the function at once: neither the user nor a server is
  // written after the practice has failed.
  EXPECT_EQ(store.calls, QStringList{"Write Current Database=P.GDB"});
}

TEST(WriteLoginSettingsTest, WithoutAnOpenKeyTheFirstWriteFails) {
  FakeSettingsStore store;
  store.openSucceeds = false;
  // Reading does not report that the key failed to open, so the first sign of trouble is the
  // exception from the first write.
  ReadLoginSettings(store);
  EXPECT_THROW(WriteLoginSettings(store, {"SRV2", "P.GDB", "SMITH"}), common::SettingsError);
  // The fake checks for an open key before it stores anything, so nothing has been kept.
  EXPECT_TRUE(store.values.isEmpty());
}

}  // namespace
}  // namespace mirolet::login
