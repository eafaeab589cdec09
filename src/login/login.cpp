#include "login/login.h"

#include "common/error_display.h"
#include "common/fonts.h"
#include "common/frame_fit.h"
#include "common/guard.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

#include <utility>

namespace mirolet::login {
namespace {

constexpr int kEditHeight = 21;

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int left, int top,
                  common::FontWeight weight = common::FontWeight::Normal) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  if (weight == common::FontWeight::Bold) label->setFont(common::ClassicFont(weight));
  label->move(left, top);
  label->adjustSize();
  return label;
}

QComboBox* MakeComboBox(QWidget* parent, const char* name, int left, int top, int width) {
  auto* box = new QComboBox(parent);
  box->setObjectName(QLatin1String(name));
  box->setEditable(true);
  // Typed text is used as it stands; it never becomes an entry of the list.
  box->setInsertPolicy(QComboBox::NoInsert);
  // Nor is it completed: the editable box's own completer ignores letter case and, when the
  // box is left, swaps the text for an entry that differs from it only in case ("LOCAL" for
  // "local", another practice file on a server that tells cases apart) or that it merely
  // begins. Without it only text equal to an entry chooses that entry.
  box->setCompleter(nullptr);  // the line edit frees the completer it owned
  box->setGeometry(left, top, width, kEditHeight);
  return box;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, int left, int top, int width) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QLatin1String(name));
  edit->setGeometry(left, top, width, kEditHeight);
  return edit;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text,
                        QStyle::StandardPixmap glyph, int left, int top) {
  auto* button = new QPushButton(parent->style()->standardIcon(glyph), text, parent);
  button->setObjectName(QLatin1String(name));
  button->setGeometry(left, top, 75, 25);
  return button;
}

}  // namespace

TLog_In::TLog_In(TLoginHandOver& frmMain, QWidget* parent,
                 std::unique_ptr<common::SettingsStore> store)
    : QDialog(parent), SettingsRegistry(std::move(store)), frmMain_(frmMain) {
  if (!SettingsRegistry) SettingsRegistry = common::MakeUserSettingsStore();
  setObjectName(QStringLiteral("Log_In"));
  setWindowTitle(QStringLiteral("Mirolet Practice Login"));
  setFont(common::ClassicFont());
  CreateControls();
  new common::FrameFit(*this, {.size = QSize(kFrameWidth, kFrameHeight),
                               .topLeft = std::nullopt,  // centred on the screen
                               .fixedSize = true});
  FormCreate();
}

TLog_In::~TLog_In() = default;  // frees SettingsRegistry, which closes the key

void TLog_In::CreateControls() {
  Label1 = MakeLabel(this, "Label1", QStringLiteral("Server:"), 28, 12);
  ComboBox1 = MakeComboBox(this, "ComboBox1", 122, 8, 145);
  ComboBox1->addItem(QStringLiteral("local"));
  ComboBox1->setCurrentIndex(-1);
  Label6 = MakeLabel(this, "Label6", QStringLiteral("Please check you are in the correct practice"),
                     122, 40, common::FontWeight::Bold);
  Label2 = MakeLabel(this, "Label2", QStringLiteral("Practice:"), 30, 63);

  SpeedButton1 = new QToolButton(this);
  SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
  SpeedButton1->setText(QStringLiteral("..."));
  SpeedButton1->setFont(common::ClassicFont(common::FontWeight::Bold));
  SpeedButton1->setToolTip(QStringLiteral("Browse for practice"));
  SpeedButton1->setAccessibleName(SpeedButton1->toolTip());  // not "..."
  SpeedButton1->setFocusPolicy(Qt::TabFocus);  // reached with Tab; a click keeps the focus
  SpeedButton1->setGeometry(88, 58, 25, 21);
  common::ConnectGuarded(SpeedButton1, &QToolButton::clicked, this,
                         [this] { SpeedButton1Click(); });

  ComboBox2 = MakeComboBox(this, "ComboBox2", 122, 59, 301);
  Label5 = MakeLabel(this, "Label5", QStringLiteral("Protocol"), 30, 92);
  ComboBox3 = MakeComboBox(this, "ComboBox3", 122, 88, 145);
  ComboBox3->addItems(kProtocolEntries);
  ComboBox3->setCurrentIndex(-1);
  Label3 = MakeLabel(this, "Label3", QStringLiteral("User:"), 30, 121);
  Edit1 = MakeEdit(this, "Edit1", 122, 117, 121);
  Label4 = MakeLabel(this, "Label4", QStringLiteral("Password:"), 30, 150);
  Edit2 = MakeEdit(this, "Edit2", 122, 146, 121);
  Edit2->setEchoMode(QLineEdit::Password);
  Edit2->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));  // "*"
  Label7 = MakeLabel(this, "Label7", QStringLiteral("(case sensitive)"), 30, 170,
                     common::FontWeight::Bold);

  BitBtn2 =
      MakeButton(this, "BitBtn2", QStringLiteral("Cancel"), QStyle::SP_DialogCancelButton, 16, 190);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  BitBtn1 = MakeButton(this, "BitBtn1", QStringLiteral("OK"), QStyle::SP_DialogOkButton, 336, 190);
  BitBtn1->setDefault(true);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });

  setTabOrder(Edit2, ComboBox1);
  setTabOrder(ComboBox1, SpeedButton1);
  setTabOrder(SpeedButton1, ComboBox2);
  setTabOrder(ComboBox2, Edit1);
  setTabOrder(Edit1, BitBtn2);
  setTabOrder(BitBtn2, BitBtn1);
  setTabOrder(BitBtn1, ComboBox3);
  // Each box is named by its label, as a screen reader says it.
  for (const auto& [label, box] : {std::pair<QLabel*, QWidget*>{Label1, ComboBox1},
                                   {Label2, ComboBox2},
                                   {Label5, ComboBox3},
                                   {Label3, Edit1},
                                   {Label4, Edit2}}) {
    label->setBuddy(box);
    box->setAccessibleName(label->text().remove(QLatin1Char(':')));
  }
  Edit2->setFocus();
}

void TLog_In::FormCreate() {
  common::Guarded([this] {
    const LoginFormState state = ReadLoginSettings(*SettingsRegistry);
    Fill(state);
    if (state.error) common::ShowDefaultError(*state.error);
  });
}

void TLog_In::Fill(const LoginFormState& state) {
  ServerName = state.serverName;
  ActiveServerName = state.activeServerName;
  ComboBox1->clear();
  ComboBox1->addItems(state.serverItems);
  ComboBox1->setCurrentIndex(state.serverIndex);
  ComboBox2->clear();
  ComboBox2->addItems(state.practiceItems);
  ComboBox2->setCurrentIndex(state.practiceIndex);
  ComboBox3->setCurrentIndex(state.protocolIndex);
  Edit1->setText(state.userText);
  Edit2->clear();
}

std::optional<Protocol> TLog_In::ChosenProtocol() const {
  return ProtocolFromIndex(
      ComboBox3->findText(ComboBox3->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void TLog_In::BitBtn1Click() {
  // The dialog closes with OK whatever happens below.
  setResult(QDialog::Accepted);
  common::Guarded([this] {
    const LoginEntries entries{ComboBox1->currentText(), ComboBox2->currentText(), Edit1->text()};
    // A settings file that cannot be written must not stop the login: say so, skip the
    // remaining writes, and connect with what the user typed.
    try {
      WriteLoginSettings(*SettingsRegistry, entries);
    } catch (const common::SettingsError& e) {
      common::ShowDefaultError(QString::fromUtf8(e.what()));
    }
    frmMain_.LoginDatabase = ComposeConnectionTarget(entries.server, ChosenProtocol(),
                                                     entries.practice, frmMain_.LoginDatabase);
    frmMain_.LoginPassword = Edit2->text();
    frmMain_.LoginUser = Edit1->text();
  });
  accept();
}

void TLog_In::SpeedButton1Click() {
  QFileDialog dialog(this, QString(),
                     QCoreApplication::applicationDirPath() + QStringLiteral("/DATA"));
  dialog.setObjectName(QStringLiteral("OpenDialog1"));
  // The practice product's own extension first; ".fdb" is the one Firebird's tools use.
  dialog.setNameFilters({QStringLiteral("Mirolet files (*.GDB)"),
                         QStringLiteral("Firebird databases (*.fdb)"),
                         QStringLiteral("All files (*)")});
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::AnyFile);  // the file need not exist
  dialog.setDefaultSuffix(QStringLiteral("GDB"));
  if (dialog.exec() != QDialog::Accepted) return;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return;
  // Appended even when listed already, and chosen.
  ComboBox2->addItem(QDir::toNativeSeparators(files.first()));
  ComboBox2->setCurrentIndex(ComboBox2->count() - 1);
}

}  // namespace mirolet::login
