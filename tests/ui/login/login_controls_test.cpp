// The dialog's window and controls: where they are, what they say, how focus moves.
#include "login_dialog_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

namespace mirolet::login::testing {
namespace {

// One row per control, where the name is the object name that findChild() looks up. The text is
// compared for labels and buttons only, so the empty text of a box says nothing about its
// contents.
struct ControlCase {
  const char* name;
  const char* kind;  // class the control is (or derives from)
  QRect geometry;    // width or height -1: not fixed by the layout
  QString text;      // label or button caption; empty for boxes
  bool bold;
};

void PrintTo(const ControlCase& c, std::ostream* os) {
  *os << c.name;
}

class LoginControlTest : public LoginDialogTest,
                         public ::testing::WithParamInterface<ControlCase> {};

// The dialog is never shown here, so positions and sizes are those set by its constructor. One
// test body serves every kind of control: the casts below pick the checks that apply.
TEST_P(LoginControlTest, IsInPlaceWithItsText) {
  const ControlCase& c = GetParam();
  auto dialog = MakeDialog();
  auto* control = dialog->findChild<QWidget*>(QLatin1String(c.name));
  ASSERT_NE(control, nullptr);
  EXPECT_TRUE(control->inherits(c.kind)) << control->metaObject()->className();
  // findChild() also searches deeper levels. A direct child is required because pos() is relative
  // to the parent, and the expected positions are relative to the dialog.
  EXPECT_EQ(control->parentWidget(), dialog.get());
  EXPECT_EQ(control->pos(), c.geometry.topLeft());
  // A size of -1 skips its check: Label1 {28, 12, -1, -1} is checked for position only, ComboBox1
  // {122, 8, 145, -1} for position and width.
  if (c.geometry.width() >= 0) {
    EXPECT_EQ(control->width(), c.geometry.width());
  }
  if (c.geometry.height() >= 0) {
    EXPECT_EQ(control->height(), c.geometry.height());
  }
  if (auto* label = qobject_cast<QLabel*>(control)) {
    EXPECT_EQ(label->text(), c.text);
    EXPECT_GE(label->width(), label->sizeHint().width());  // the whole caption shows
  }
  if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    EXPECT_EQ(button->text(), c.text);
  }
  // NoInsert keeps Enter from adding the typed text to the list.
  if (auto* box = qobject_cast<QComboBox*>(control)) {
    EXPECT_TRUE(box->isEditable());
    EXPECT_EQ(box->insertPolicy(), QComboBox::NoInsert);
  }
  EXPECT_EQ(control->font().bold(), c.bold);
  // Qt returns -1 here for a font set in points, so this also checks that the size is given in
  // pixels.
  EXPECT_EQ(control->font().pixelSize(), 11);
  // Inside the client area of the smallest frame a window manager would give it.
  EXPECT_LE(control->geometry().right(), TLog_In::kFrameWidth - 8);
  // QRect counts the last pixel inside as bottom() and right(). BitBtn1 at {336, 190, 75, 25}
  // therefore ends at 190 + 25 - 1 = 214 and 336 + 75 - 1 = 410.
  EXPECT_LE(control->geometry().bottom(), TLog_In::kFrameHeight - 30);
}

INSTANTIATE_TEST_SUITE_P(
    Controls, LoginControlTest,
    ::testing::Values(ControlCase{"Label1", "QLabel", {28, 12, -1, -1}, "Server:", false},
                      ControlCase{"ComboBox1", "QComboBox", {122, 8, 145, -1}, "", false},
                      ControlCase{"Label6",
                                  "QLabel",
                                  {122, 40, -1, -1},
                                  "Please check you are in the correct practice",
                                  true},
                      ControlCase{"Label2", "QLabel", {30, 63, -1, -1}, "Practice:", false},
                      ControlCase{"SpeedButton1", "QToolButton", {88, 58, 25, 21}, "...", true},
                      ControlCase{"ComboBox2", "QComboBox", {122, 59, 301, -1}, "", false},
                      ControlCase{"Label5", "QLabel", {30, 92, -1, -1}, "Protocol", false},
                      ControlCase{"ComboBox3", "QComboBox", {122, 88, 145, -1}, "", false},
                      ControlCase{"Label3", "QLabel", {30, 121, -1, -1}, "User:", false},
                      ControlCase{"Edit1", "QLineEdit", {122, 117, 121, -1}, "", false},
                      ControlCase{"Label4", "QLabel", {30, 150, -1, -1}, "Password:", false},
                      ControlCase{"Edit2", "QLineEdit", {122, 146, 121, -1}, "", false},
                      ControlCase{"Label7", "QLabel", {30, 170, -1, -1}, "(case sensitive)", true},
                      ControlCase{"BitBtn2", "QPushButton", {16, 190, 75, 25}, "Cancel", false},
                      ControlCase{"BitBtn1", "QPushButton", {336, 190, 75, 25}, "OK", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoginDialogTest, ControlsBehaveAsTheirKindSays) {
  auto dialog = MakeDialog();
  EXPECT_EQ(dialog->windowTitle(), "Mirolet Practice Login");
  EXPECT_EQ(dialog->Edit2->echoMode(), QLineEdit::Password);
  // The widget is passed along because a style can answer differently for each widget. The hint is
  // a character code, hence the int on the other side.
  EXPECT_EQ(dialog->Edit2->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                                              dialog->Edit2),
            int('*'));
  EXPECT_EQ(dialog->Edit1->echoMode(), QLineEdit::Normal);
  EXPECT_EQ(dialog->SpeedButton1->toolTip(), "Browse for practice");
  EXPECT_EQ(dialog->SpeedButton1->focusPolicy(), Qt::TabFocus);  // in the tab order, not by a click
  EXPECT_TRUE(dialog->BitBtn1->isDefault());
  EXPECT_FALSE(dialog->BitBtn2->isDefault());
  EXPECT_FALSE(dialog->BitBtn1->icon().isNull());
  EXPECT_FALSE(dialog->BitBtn2->icon().isNull());
  // The order matters as well as the texts: the typing tests compare the chosen index with the
  // numeric value of Protocol.
  QStringList protocols;
  for (int i = 0; i < dialog->ComboBox3->count(); ++i) protocols << dialog->ComboBox3->itemText(i);
  EXPECT_EQ(protocols, QStringList({"TCP/IP", "NETBUI", "Novell SPX"}));
}

TEST_F(LoginDialogTest, OpensCentredWithItsOuterSize) {
  auto dialog = MakeDialog();
  Run(*dialog, [](TLog_In* shown) {
    // The frame is known only once the window manager has put it around the window, so this is
    // measured in a shown dialog.
    EXPECT_EQ(shown->frameGeometry().size(), QSize(433, 258));
    const QPoint centre = QGuiApplication::primaryScreen()->geometry().center();
    // center() works in whole pixels: a 433 by 258 frame at the origin has its centre at (216,
    // 128). Rounding may shift one axis by a pixel, and no more than that is allowed for both
    // together.
    EXPECT_LE((shown->frameGeometry().center() - centre).manhattanLength(), 1);
    EXPECT_EQ(shown->minimumSize(), shown->maximumSize());  // not resizable
    shown->reject();
  });
}

// The control that has the keyboard focus (a box's inner edit counts as the box).
QWidget* FocusedControl(TLog_In* dialog) {
  // Climbs from the focus widget to the direct child of the dialog. For a combo box the focus is
  // in its line edit, whose parent is the box, so the box is returned. The result is null when
  // nothing has the focus or it lies outside the dialog.
  for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
    if (w->parentWidget() == dialog) return w;
  }
  return nullptr;
}

TEST_F(LoginDialogTest, PasswordHasTheFocusAndTabFollowsTheOrder) {
  auto dialog = MakeDialog();
  Run(*dialog, [](TLog_In* shown) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(shown));
    // Browse sits between the server and the practice, where it stands.
    const QList<QWidget*> order = {shown->Edit2,     shown->ComboBox1, shown->SpeedButton1,
                                   shown->ComboBox2, shown->Edit1,     shown->BitBtn2,
                                   shown->BitBtn1,   shown->ComboBox3, shown->Edit2};
    // The list begins and ends with Edit2, so the first check proves the initial focus and the
    // ninth that eight Tabs lead back to the start. The Tab after the last check has no effect on
    // the result.
    for (int i = 0; i < order.size(); ++i) {
      EXPECT_EQ(FocusedControl(shown), order[i])
          << "step " << i << ": "
          << (FocusedControl(shown) ? FocusedControl(shown)->objectName().toStdString() : "none");
      // The key goes to the widget that really has the focus, which inside a combo box is the line
      // edit and not the box itself.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    shown->reject();
  });
}

// Both places a password might come from are prepared: stored settings, and a handover that still
// holds "secret" from before. The user is filled in, which shows that the settings were read and
// only the password is left out.
TEST_F(LoginDialogTest, PasswordBoxIsAlwaysEmptyWhenItOpens) {
  StoreSettings({{"Current User", "SMITH"}, {"Current Database", "P.GDB"}});
  frmMain_.LoginPassword = "secret";
  auto dialog = MakeDialog();
  EXPECT_EQ(dialog->Edit2->text(), "");
  EXPECT_EQ(dialog->Edit1->text(), "SMITH");
}

}  // namespace
}  // namespace mirolet::login::testing
