// MiroletDiaryStats: the diary statistics tool.

#include "common/startup.h"
#include "diarystats/main.h"

// Passes frmMain and the maximised state to the shared start-up code, from within the callback
// RunApplication is given.
int main(int argc, char** argv) {
  return mirolet::common::RunApplication(argc, argv, [] {
    return mirolet::common::RunMainForm(mirolet::diarystats::frmMain,
                                        mirolet::common::ShowAs::Maximised);
  });
}
