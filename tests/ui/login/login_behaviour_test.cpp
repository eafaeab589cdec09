// What the dialog reads when it is created, what OK writes and hands over, how it closes, and
// the browse button.
#include "login_dialog_fixture.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <sys/stat.h>

namespace mirolet::login::testing {
namespace {

// Collects the entry texts in list order. An empty box gives an empty list. Text that is only in
// the edit field is not an entry and does not appear, so tests check currentText() separately.
QStringList Items(const QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items;
}

// No StoreSettings() call comes first, so the key's file does not exist until the constructor
// makes it. The file must then exist with no bytes in it: opening the dialog creates the key but
// writes no value.
TEST_F(LoginDialogTest, WithoutTheKeyItIsCreatedNothingIsFilledInAndTcpIpIsChosen) {
  auto dialog = MakeDialog();
  ASSERT_TRUE(QFileInfo::exists(KeyFile()));
  EXPECT_EQ(QFileInfo(KeyFile()).size(), 0);
  struct stat info {};
  // stat() is used for the exact permission bits. The mask 0777 drops the file type bits from
  // st_mode, leaving 0600: read and write for the owner, nothing for group or others.
  ASSERT_EQ(::stat(QFile::encodeName(KeyFile()).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // "local" is offered but not chosen: the list has one entry while the index is -1 and the edit
  // field is empty. The protocol box differs, as it starts on entry 0.
  EXPECT_EQ(Items(dialog->ComboBox1), QStringList{"local"});
  EXPECT_EQ(dialog->ComboBox1->currentIndex(), -1);
  EXPECT_EQ(dialog->ComboBox1->currentText(), "");
  EXPECT_EQ(dialog->ComboBox2->count(), 0);
  EXPECT_EQ(dialog->ComboBox2->currentText(), "");
  EXPECT_EQ(dialog->ComboBox3->currentIndex(), 0);
  EXPECT_EQ(dialog->ComboBox3->currentText(), "TCP/IP");
  EXPECT_EQ(dialog->Edit1->text(), "");
  EXPECT_EQ(dialog->Edit2->text(), "");
  EXPECT_EQ(dialog->ChosenProtocol(), Protocol::TcpIp);
}

// "Server" and "ActiveServer" differ in letter case on purpose. The stored "srv1" picks the listed
// entry "SRV1" at index 1, and the box shows the entry's spelling, while ActiveServerName keeps
// "srv1" as it was read.
TEST_F(LoginDialogTest, StoredRemoteLoginIsFilledIn) {
  StoreSettings({{"Current Database", "D:\\DATA\\P.GDB"},
                 {"Server", "SRV1"},
                 {"ActiveServer", "srv1"},
                 {"Current User", "SMITH"}});
  auto dialog = MakeDialog();
  EXPECT_EQ(Items(dialog->ComboBox1), QStringList({"local", "SRV1"}));
  EXPECT_EQ(dialog->ComboBox1->currentIndex(), 1);
  EXPECT_EQ(dialog->ComboBox1->currentText(), "SRV1");
  EXPECT_EQ(Items(dialog->ComboBox2), QStringList{"D:\\DATA\\P.GDB"});
  EXPECT_EQ(dialog->ComboBox2->currentText(), "D:\\DATA\\P.GDB");
  EXPECT_EQ(dialog->ComboBox3->currentText(), "TCP/IP");
  EXPECT_EQ(dialog->ChosenProtocol(), Protocol::TcpIp);
  EXPECT_EQ(dialog->Edit1->text(), "SMITH");
  EXPECT_EQ(dialog->ServerName, "SRV1");
  EXPECT_EQ(dialog->ActiveServerName, "srv1");
}

// A value that cannot be read as a string stops the filling at that point. What was read before it
// stays in the dialog, and what would come after it is left blank, so this test also pins the
// order in which the settings are read.
TEST_F(LoginDialogTest, ValueOfTheWrongTypeIsShownAndTheDialogOpensAsFilledSoFar) {
  StoreSettings({{"Current Database", "P.GDB"}, {"Server", "SRV1"}, {"Current User", "SMITH"}});
  {
    // The block matters: QSettings writes its changes out when it is destroyed, so the list is in
    // the file before the dialog reads it. Two strings are stored because a single string would be
    // an ordinary value.
    QSettings file(KeyFile(), QSettings::IniFormat);
    file.setValue("ActiveServer", QStringList({"SRV1", "SRV2"}));
  }
  // The answer has to be armed before MakeDialog(), since the message box opens inside the
  // constructor and would otherwise wait there for a user.
  auto seen = test::AnswerNextMessageBox("OK");
  auto dialog = MakeDialog();
  ASSERT_TRUE(seen->has_value());
  EXPECT_EQ((*seen)->title, "login_ui_tests");
  EXPECT_EQ((*seen)->text, "Invalid data type for 'ActiveServer'");
  EXPECT_EQ((*seen)->icon, QMessageBox::Critical);

  // The practice and ServerName were read before the failing "ActiveServer". SRV1 has not been
  // added to the server list, no protocol is chosen (-1, not the 0 of a normal opening) and the
  // stored user SMITH is not shown.
  EXPECT_EQ(dialog->ComboBox2->currentText(), "P.GDB");
  EXPECT_EQ(dialog->ServerName, "SRV1");
  EXPECT_EQ(Items(dialog->ComboBox1), QStringList{"local"});
  EXPECT_EQ(dialog->ComboBox1->currentText(), "");
  EXPECT_EQ(dialog->ComboBox3->currentIndex(), -1);
  EXPECT_EQ(dialog->Edit1->text(), "");
}

// "Server" starts as OLD to show that it is replaced, and "Other" is a value the dialog does not
// know, which must survive the write.
TEST_F(LoginDialogTest, OkWritesTheSettingsAndHandsOverTheLogin) {
  StoreSettings({{"Server", "OLD"}, {"Other", "kept"}});
  auto dialog = MakeDialog();
  const int result = Run(*dialog, [](TLog_In* shown) {
    shown->ComboBox1->setEditText("SRV2");
    shown->ComboBox2->setEditText("D:\\DATA\\P.GDB");
    shown->Edit1->setText("SMITH");
    QTest::keyClicks(shown->Edit2, "Pa55word");
    shown->BitBtn1->click();
  });
  EXPECT_EQ(result, QDialog::Accepted);
  EXPECT_EQ(Stored("Current Database"), "D:\\DATA\\P.GDB");
  EXPECT_EQ(Stored("Current User"), "SMITH");
  EXPECT_EQ(Stored("Server"), "SRV2");
  EXPECT_EQ(Stored("ActiveServer"), "SRV2");
  EXPECT_EQ(Stored("Other"), "kept");
  // Searches the raw file rather than one named value, so the typed password is found whatever
  // name it might be stored under.
  EXPECT_FALSE(FileBytes().contains("Pa55word"));
  EXPECT_EQ(frmMain_.LoginDatabase, "SRV2:D:\\DATA\\P.GDB");
  EXPECT_EQ(frmMain_.LoginUser, "SMITH");
  EXPECT_EQ(frmMain_.LoginPassword, "Pa55word");
}

// "Local" counts as the local server despite its capital. It goes into "ActiveServer" only, so
// "Server" still holds SRV1 for a later remote login. Entry 2 is chosen to show that the protocol
// has no say here: a remote server would give the "@" form, but the target is "localhost:" plus
// the path.
TEST_F(LoginDialogTest, LocalServerKeepsTheStoredRemoteOneWhateverTheProtocol) {
  StoreSettings({{"Server", "SRV1"}, {"ActiveServer", "SRV1"}});
  auto dialog = MakeDialog();
  Run(*dialog, [](TLog_In* shown) {
    shown->ComboBox1->setEditText("Local");
    shown->ComboBox2->setEditText("/var/lib/mirolet/p.gdb");
    shown->ComboBox3->setCurrentIndex(2);
    shown->BitBtn1->click();
  });
  EXPECT_EQ(Stored("Server"), "SRV1");
  EXPECT_EQ(Stored("ActiveServer"), "Local");
  EXPECT_EQ(frmMain_.LoginDatabase, "localhost:/var/lib/mirolet/p.gdb");
}

// One way of setting the protocol box and the LoginDatabase expected after OK. A target of
// "PREVIOUS" means that no target was composed and the earlier value stayed.
struct ProtocolCase {
  const char* name;
  std::function<void(QComboBox*)> choose;
  QString target;
};

// GoogleTest finds this overload through the namespace of ProtocolCase, so it must stay beside the
// struct. Without it a failure would print the bytes of the parameter instead of the case name.
void PrintTo(const ProtocolCase& c, std::ostream* os) {
  *os << c.name;
}

// LoginDialogTest already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class LoginProtocolTest : public LoginDialogTest,
                          public ::testing::WithParamInterface<ProtocolCase> {};

TEST_P(LoginProtocolTest, OnlyAChosenEntryCounts) {
  // A value that no case composes, so an untouched LoginDatabase can be told from an empty one.
  frmMain_.LoginDatabase = "PREVIOUS";
  auto dialog = MakeDialog();
  // The lambda captures nothing, yet it can use GetParam() because that is a static member.
  Run(*dialog, [](TLog_In* shown) {
    shown->ComboBox1->setEditText("SRV2");
    shown->ComboBox2->setEditText("P.GDB");
    GetParam().choose(shown->ComboBox3);
    shown->BitBtn1->click();
  });
  EXPECT_EQ(frmMain_.LoginDatabase, GetParam().target);
}

// The last argument names each test after its case, as in
// Choices/LoginProtocolTest.OnlyAChosenEntryCounts/NetBeui. GoogleTest needs these names to be
// unique and made of letters and digits, so keep spaces and dashes out of them.
INSTANTIATE_TEST_SUITE_P(
    Choices, LoginProtocolTest,
    ::testing::Values(
        // A first login: the key is created with TCP/IP chosen.
        ProtocolCase{"AsOpened", [](QComboBox*) {}, "SRV2:P.GDB"},
        ProtocolCase{"NoneChosen", [](QComboBox* b) { b->setCurrentIndex(-1); }, "PREVIOUS"},
        ProtocolCase{"TcpIp", [](QComboBox* b) { b->setCurrentIndex(0); }, "SRV2:P.GDB"},
        ProtocolCase{"NetBeui", [](QComboBox* b) { b->setCurrentIndex(1); }, "\\\\SRV2\\P.GDB"},
        ProtocolCase{"NovellSpx", [](QComboBox* b) { b->setCurrentIndex(2); }, "SRV2@P.GDB"},
        ProtocolCase{"TypedTextOfNoEntry",
                     [](QComboBox* b) {
                       // Starts from a valid choice, so the case shows that typing over it takes
                       // the choice away. If entry 0 still counted, the target would be
                       // "SRV2:P.GDB".
                       b->setCurrentIndex(0);
                       // With the text selected the typed keys replace "TCP/IP"; otherwise they
                       // would be added to it.
                       b->lineEdit()->selectAll();
                       QTest::keyClicks(b->lineEdit(), "IPX");
                     },
                     "PREVIOUS"},
        ProtocolCase{"TypedEntry",
                     [](QComboBox* b) {
                       // Empties the field first, so that what is typed is exactly the entry's
                       // text. It then counts as entry 2 although it was never picked from the
                       // list.
                       b->lineEdit()->clear();
                       QTest::keyClicks(b->lineEdit(), "Novell SPX");
                     },
                     "SRV2@P.GDB"}),
    [](const auto& info) { return std::string(info.param.name); });

// One way to close the dialog and the result exec() must return for it. The test derives every
// other expectation from that result.
struct CloseCase {
  const char* name;
  std::function<void(TLog_In*)> close;
  int result;
};

void PrintTo(const CloseCase& c, std::ostream* os) {
  *os << c.name;
}

class LoginCloseTest : public LoginDialogTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(LoginCloseTest, ClosesWithOkOrCancel) {
  auto dialog = MakeDialog();
  const int result = Run(*dialog, [](TLog_In* shown) {
    // Keyboard focus needs an active window. If the wait fails, ASSERT_TRUE leaves only this
    // lambda; Run() then finds the dialog still open, rejects it and reports a failure, so the
    // test does not hang.
    ASSERT_TRUE(QTest::qWaitForWindowActive(shown));
    shown->ComboBox1->setEditText("SRV2");
    shown->ComboBox2->setEditText("P.GDB");
    shown->ComboBox3->setCurrentIndex(0);
    shown->Edit1->setText("SMITH");
    shown->Edit2->setText("pw");
    GetParam().close(shown);
  });
  EXPECT_EQ(result, GetParam().result);
  const bool ok = GetParam().result == QDialog::Accepted;
  // The test starts without a key, so a valid value can only come from this OK. After a cancel the
  // value is missing and the handover fields stay empty.
  EXPECT_EQ(Stored("Current User").isValid(), ok);
  EXPECT_EQ(frmMain_.LoginDatabase, ok ? "SRV2:P.GDB" : "");
  EXPECT_EQ(frmMain_.LoginUser, ok ? "SMITH" : "");
  EXPECT_EQ(frmMain_.LoginPassword, ok ? "pw" : "");
}

// Gives the control the focus before the key, so that Enter and Esc start from where a user would
// press them. It only works as intended once the window is active.
void KeyIn(QWidget* w, Qt::Key key) {
  w->setFocus();
  QTest::keyClick(w, key);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LoginCloseTest,
    ::testing::Values(
        CloseCase{"OkButton", [](TLog_In* d) { d->BitBtn1->click(); }, QDialog::Accepted},
        CloseCase{"EnterInPassword", [](TLog_In* d) { KeyIn(d->Edit2, Qt::Key_Return); },
                  QDialog::Accepted},
        CloseCase{"EnterInPracticeBox",
                  [](TLog_In* d) { KeyIn(d->ComboBox2->lineEdit(), Qt::Key_Return); },
                  QDialog::Accepted},
        CloseCase{"CancelButton", [](TLog_In* d) { d->BitBtn2->click(); }, QDialog::Rejected},
        CloseCase{"EscInUser", [](TLog_In* d) { KeyIn(d->Edit1, Qt::Key_Escape); },
                  QDialog::Rejected},
        CloseCase{"EscInServerBox",
                  [](TLog_In* d) { KeyIn(d->ComboBox1->lineEdit(), Qt::Key_Escape); },
                  QDialog::Rejected},
        CloseCase{"CloseBox", [](TLog_In* d) { d->close(); }, QDialog::Rejected}),
    [](const auto& info) { return std::string(info.param.name); });

// An editable combo box adds its text to the list on Enter unless its insert policy forbids it.
// The same key also presses OK, which is why SRV9 is stored although the list still holds just
// "local".
TEST_F(LoginDialogTest, EnterInAComboBoxAddsNoEntry) {
  auto dialog = MakeDialog();
  Run(*dialog, [](TLog_In* shown) {
    shown->ComboBox1->setEditText("SRV9");
    KeyIn(shown->ComboBox1->lineEdit(), Qt::Key_Return);
  });
  EXPECT_EQ(Items(dialog->ComboBox1), QStringList{"local"});
  EXPECT_EQ(Stored("ActiveServer"), "SRV9");
}

TEST_F(LoginDialogTest, FailedSettingsWriteIsShownAndTheLoginStillGoesThrough) {
  StoreSettings({{"Server", "SRV1"}});
  auto dialog = MakeDialog();
  // The key's folder becomes unwritable while the dialog is open.
  const QString folder = QFileInfo(KeyFile()).path();
  // The folder is replaced by a plain file of the same name, so the settings file can neither be
  // opened nor made again. Unlike removed write permission, this also stops a test run as root.
  ASSERT_TRUE(QDir(folder).removeRecursively());
  QFile blocker(folder);
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();

  // Declared outside the lambda because the result is read after Run() returns. It stays null if
  // the lambda never gets as far as arming the answer, hence the pointer check before it is used.
  std::shared_ptr<std::optional<test::MessageBoxSeen>> seen;
  const int result = Run(*dialog, [&seen](TLog_In* shown) {
    shown->ComboBox1->setEditText("SRV2");
    shown->ComboBox2->setEditText("P.GDB");
    shown->ComboBox3->setCurrentIndex(2);
    shown->Edit1->setText("SMITH");
    shown->Edit2->setText("pw");
    // Armed just before the click: click() runs the OK handler at once, and the message box opens
    // inside it.
    seen = test::AnswerNextMessageBox("OK");
    shown->BitBtn1->click();
  });
  EXPECT_EQ(result, QDialog::Accepted);
  ASSERT_TRUE(seen && seen->has_value());
  EXPECT_EQ((*seen)->title, "login_ui_tests");
  EXPECT_EQ((*seen)->text, "Failed to set data for 'Current Database'");
  // The handover is complete despite the failed write: entry 2 gives the "@" form, and user and
  // password arrive too.
  EXPECT_EQ(frmMain_.LoginDatabase, "SRV2@P.GDB");
  EXPECT_EQ(frmMain_.LoginUser, "SMITH");
  EXPECT_EQ(frmMain_.LoginPassword, "pw");
}

// Builds TLog_In without a store, unlike MakeDialog(), to check the store it picks by itself. The
// file is therefore under XDG_CONFIG_HOME of the test process, not in config_, and that variable
// must be set for the expected path to match.
TEST_F(LoginDialogTest, DefaultStoreIsTheUsersConfigurationFolder) {
  const QString keyFile = common::FileSettingsStore(common::FileSettingsStore::DefaultConfigHome())
                              .KeyFilePath(kLoginSettingsKey);
  // Removed beforehand so that its existence later proves the constructor made it, and again at
  // the end so that no key is left for another test.
  QFile::remove(keyFile);
  {
    TLog_In dialog(frmMain_);
    EXPECT_TRUE(keyFile.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME") +
                                   "/mirolet/HKEY_CURRENT_USER/SOFTWARE/MIROLET/CURRENT.ini"));
    EXPECT_TRUE(QFileInfo::exists(keyFile));
  }
  QFile::remove(keyFile);
}

class LoginBrowseTest : public LoginDialogTest {
 protected:
  // The folder has to exist before the browse button is pressed. mkpath() also succeeds when it is
  // already there from an earlier test.
  void SetUp() override { QDir().mkpath(DataFolder()); }

  static QString DataFolder() { return QCoreApplication::applicationDirPath() + "/DATA"; }

  // Presses the browse button; `answer` deals with the file dialog.
  static void Browse(TLog_In* shown, std::function<void(QFileDialog*)> answer) {
    // The handler must be in place before the click, which does not return until the file dialog
    // has closed. The flag then tells whether a file dialog came up at all.
    auto answered = test::OnNextModal<QFileDialog>(std::move(answer));
    QTest::mouseClick(shown->SpeedButton1, Qt::LeftButton);
    EXPECT_TRUE(*answered);
  }
};

TEST_F(LoginBrowseTest, FileDialogStartsInDataBesideTheProgramWithItsFilters) {
  auto dialog = MakeDialog();
  Run(*dialog, [](TLog_In* shown) {
    Browse(shown, [](QFileDialog* files) {
      // Canonical paths make two spellings of one folder equal, for example through a symbolic
      // link. They are empty for a missing folder, so the comparison relies on SetUp() having made
      // it.
      EXPECT_EQ(QDir(files->directory()).canonicalPath(), QDir(DataFolder()).canonicalPath());
      EXPECT_EQ(files->nameFilters(), QStringList({"Mirolet files (*.GDB)",
                                                   "Firebird databases (*.fdb)", "All files (*)"}));
      EXPECT_EQ(files->selectedNameFilter(), "Mirolet files (*.GDB)");
      EXPECT_EQ(files->defaultSuffix(), "GDB");
      EXPECT_EQ(files->acceptMode(), QFileDialog::AcceptOpen);
      files->reject();
    });
    shown->reject();
  });
}

// The first round types only "NEW": the start folder and the default suffix turn it into
// DATA/NEW.GDB. The second gives the full path of the same file, which is added again, so the list
// grows from one entry to three and the index moves to the last one, 2.
TEST_F(LoginBrowseTest, ChosenFileIsAppendedAndChosenEvenWhenListedAlready) {
  StoreSettings({{"Current Database", "OLD.GDB"}});
  auto dialog = MakeDialog();
  const QString chosen = DataFolder() + "/NEW.GDB";  // need not exist
  Run(*dialog, [&](TLog_In* shown) {
    Browse(shown, [](QFileDialog* files) { test::AcceptFileDialog(files, "NEW"); });
    EXPECT_EQ(Items(shown->ComboBox2), QStringList({"OLD.GDB", chosen}));
    EXPECT_EQ(shown->ComboBox2->currentIndex(), 1);
    Browse(shown, [&](QFileDialog* files) { test::AcceptFileDialog(files, chosen); });
    EXPECT_EQ(Items(shown->ComboBox2), QStringList({"OLD.GDB", chosen, chosen}));
    EXPECT_EQ(shown->ComboBox2->currentIndex(), 2);
    EXPECT_EQ(shown->ComboBox2->currentText(), chosen);
    shown->BitBtn1->click();
  });
  EXPECT_EQ(Stored("Current Database"), chosen);
}

// Esc goes to the file dialog, not to the login dialog, which stays open with its one entry and
// has to be rejected afterwards.
TEST_F(LoginBrowseTest, CancelledBrowsingChangesNothing) {
  StoreSettings({{"Current Database", "OLD.GDB"}});
  auto dialog = MakeDialog();
  Run(*dialog, [](TLog_In* shown) {
    Browse(shown, [](QFileDialog* files) { QTest::keyClick(files, Qt::Key_Escape); });
    EXPECT_EQ(Items(shown->ComboBox2), QStringList{"OLD.GDB"});
    EXPECT_EQ(shown->ComboBox2->currentText(), "OLD.GDB");
    shown->reject();
  });
}

TEST_F(LoginBrowseTest, CancelAfterBrowsingWritesNothing) {
  StoreSettings({{"Current Database", "OLD.GDB"}});
  // Taken before the dialog is created, so the comparison covers opening it on an existing key as
  // well as browsing and cancelling.
  const QByteArray before = FileBytes();
  auto dialog = MakeDialog();
  const int result = Run(*dialog, [](TLog_In* shown) {
    Browse(shown, [](QFileDialog* files) { test::AcceptFileDialog(files, "NEW.GDB"); });
    shown->BitBtn2->click();
  });
  EXPECT_EQ(result, QDialog::Rejected);
  EXPECT_EQ(FileBytes(), before);
  EXPECT_EQ(MakeDialog()->ComboBox2->count(), 1);  // the added entry went with the dialog
}

}  // namespace
}  // namespace mirolet::login::testing
