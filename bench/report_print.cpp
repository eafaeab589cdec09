// The printed report at the largest practice: the diary statistics window's summary written
// as a PDF report (every row, A4, through Qt's PDF output) against the load of the same rows in
// the same window; the memory the printing takes beyond the rows already held; and the print
// preview opened on its first page.
//
// usage: bench_report --db /var/lib/mirolet/bench/p100k.fdb [--repeat N]

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <string>
#include <vector>

#include "application.h"
#include "diarystats/main.h"
#include "grid/data_grid.h"
#include "loaded_summary.h"
#include "output/report_output.h"
#include "output/report_painter.h"
#include "output/report_preview.h"
#include "process_memory.h"
#include "report.h"
#include "timing.h"

namespace mirolet::bench {
namespace {

int Run(const Options& options) {
  diarystats::TfrmMain window;
  const std::size_t held = ShowLoaded(window, options);
  grid::DataGrid& grid = *window.cxGrid1;
  data::Query& query = window.IBQuery1;
  QTemporaryDir dir;
  const QString pdf = dir.filePath("report.pdf");

  // Rounds of load and print side by side; the rows held after a load are the ones printed.
  std::size_t printing = 0;
  int pages = 0;
  const Rounds rounds = RunRounds(
      options.repeat, [&] { return ReloadSeconds(query); },
      [&] {
        EnsureLoaded(query);
        ResetPeak();
        const std::size_t start = ResidentBytes();
        const double seconds = Seconds([&] {
          const output::ReportPainter report(grid.ShownReport());
          pages = report.Layout().PageCount();
          output::WriteReportPdf(report, pdf);
        });
        // The kernel's peak can lag the resident size it is reset to: take the larger.
        const std::size_t peak = std::max({PeakResidentBytes(), ResidentBytes(), start});
        printing = std::max(printing, peak - start);
        return seconds;
      });
  const std::string rows = std::to_string(query.RecordCount()) + " rows";
  PrintRow({"Report to PDF, activity summary (" + rows + ", " + std::to_string(pages) +
                " pages) vs loading them",
            FormatSeconds(rounds.Median(1)), FormatSeconds(rounds.Median(0)), rounds.Ratio(1, 0),
            1.0, false});
  PrintRow({"Memory while printing that report, peak growth vs the loaded summary's",
            FormatBytes(static_cast<double>(printing)), FormatBytes(static_cast<double>(held)),
            static_cast<double>(printing) / static_cast<double>(held), std::nullopt, false});

  // The preview: made, shown and its first page painted.
  EnsureLoaded(query);
  const double load = rounds.Median(0);
  const double preview = Median([&] {
    std::vector<double> times;
    for (int r = 0; r < options.repeat; ++r) {
      times.push_back(Seconds([&] {
        const output::ReportPainter report(grid.ShownReport());
        output::ReportPreview dialog(report, &window);
        dialog.show();
        dialog.PageWidget()->repaint();
        Settle();
      }));
    }
    return times;
  }());
  PrintRow({"Print preview opened on its first page, " + rows + ", vs loading them",
            FormatSeconds(preview), FormatSeconds(load), preview / load, 0.1, true});
  return 0;
}

}  // namespace
}  // namespace mirolet::bench

int main(int argc, char** argv) {
  return mirolet::bench::RunWithApplication(argc, argv, "bench_report", mirolet::bench::Run);
}
