#include "insurance/program.h"

#include <memory>

#include "common/startup.h"
#include "insurance/main.h"
#include "login/login.h"

namespace mirolet::insurance {

int RunProgram() {
  return common::RunMainForm(frmMain, common::ShowAs::Normal, [](TfrmMain& form) {
    // Never shown: creating it makes sure the settings key exists, before the window is up and
    // so before the first login.
    return std::make_unique<login::TLog_In>(form);
  });
}

}  // namespace mirolet::insurance
