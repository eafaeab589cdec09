#pragma once
// The practice login dialog both programs share: a thin shell over the login rules. It reads
// the settings key when created and, on OK, writes it back and hands the connection target,
// user and password to the main window.

#include "common/file_settings_store.h"
#include "login/login_handover.h"
#include "login/login_rules.h"

#include <QDialog>
#include <QString>

#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace mirolet::login {

class TLog_In : public QDialog {
  Q_OBJECT

 public:
  // The window's outer size, decorations included.
  static constexpr int kFrameWidth = 433;
  static constexpr int kFrameHeight = 258;

  // Reads the settings key through `store` (creating the key when missing); a failed read is
  // shown in the default error display and the dialog opens as filled so far. A null store
  // stands for the user's own.
  explicit TLog_In(TLoginHandOver& frmMain, QWidget* parent = nullptr,
                   std::unique_ptr<common::SettingsStore> store = common::MakeUserSettingsStore());
  ~TLog_In() override;

  // Components, by their design names (also their object names).
  QLabel* Label1;
  QComboBox* ComboBox1;  // server box
  QLabel* Label6;
  QLabel* Label2;
  QToolButton* SpeedButton1;  // browse button
  QComboBox* ComboBox2;       // practice box
  QLabel* Label5;
  QComboBox* ComboBox3;  // protocol box
  QLabel* Label3;
  QLineEdit* Edit1;  // user box
  QLabel* Label4;
  QLineEdit* Edit2;  // password box
  QLabel* Label7;
  QPushButton* BitBtn2;  // Cancel
  QPushButton* BitBtn1;  // OK

  // Open on the settings key from creation to destruction.
  std::unique_ptr<common::SettingsStore> SettingsRegistry;
  QString ServerName;        // "Server" as read at creation
  QString ActiveServerName;  // "ActiveServer" as read at creation

  // The protocol box's chosen entry; text that chooses no entry is no protocol.
  std::optional<Protocol> ChosenProtocol() const;

  // Event handlers.
  void FormCreate();
  void BitBtn1Click();
  void SpeedButton1Click();

 private:
  void CreateControls();
  void Fill(const LoginFormState& state);

  TLoginHandOver& frmMain_;
};

}  // namespace mirolet::login
