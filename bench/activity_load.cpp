// The activity summary's load in the diary statistics tool's window.
// usage: bench_activity_load --db /var/lib/mirolet/bench/realistic-100k.fdb
//          [--layout realistic] [--repeat N]

#include "application.h"
#include "bare_client.h"
#include "diarystats/activity_summary.h"
#include "diarystats/main.h"
#include "summary_load.h"
#include "window_login.h"

namespace {

int Run(const mirolet::bench::Options& options) {
  mirolet::diarystats::TfrmMain window;
  // Connecting opens the summary, as after a login.
  mirolet::bench::Attach(window.IBDatabase1, options);
  mirolet::bench::MeasureSummaryLoad(
      options, {"Activity summary", window.IBQuery1, mirolet::diarystats::kActivitySummarySql,
                mirolet::bench::ReadCommittedTpb()});
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return mirolet::bench::RunWithApplication(argc, argv, "bench_activity_load", Run);
}
