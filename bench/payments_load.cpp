// The payments summary's load in the payments checker's window.
// usage: bench_payments_load --db /var/lib/mirolet/bench/realistic-100k.fdb
//          [--layout realistic] [--repeat N]

#include "application.h"
#include "insurance/main.h"
#include "insurance/payments_summary.h"
#include "summary_load.h"
#include "window_login.h"

namespace {

int Run(const mirolet::bench::Options& options) {
  mirolet::insurance::TfrmMain window;
  mirolet::bench::Attach(window.IBDatabase1, options);
  // The window starts its transaction with the server's default parameters.
  mirolet::bench::MeasureSummaryLoad(
      options, {"Payments summary", window.IBQuery1, mirolet::insurance::kPaymentsSummarySql, ""});
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return mirolet::bench::RunWithApplication(argc, argv, "bench_payments_load", Run);
}
