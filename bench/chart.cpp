// The chart of the largest diary summary (the appointments column, every row read for its
// bars) against the summary's load in its window, and the memory opening it takes beyond the
// rows the grid holds already.
// usage: bench_chart --db /var/lib/mirolet/bench/realistic-100k.fdb [--repeat N]

#include <QAbstractItemModel>
#include <QApplication>
#include <QTableView>

#include <algorithm>
#include <string>

#include "application.h"
#include "chart/chart_window.h"
#include "diarystats/main.h"
#include "grid/data_grid.h"
#include "loaded_summary.h"
#include "process_memory.h"
#include "report.h"
#include "timing.h"
#include "window_login.h"

namespace {

using namespace mirolet;
using bench::FormatSeconds;

int Run(const bench::Options& options) {
  diarystats::TfrmMain window;
  // Connecting opens the summary, as after a login.
  const std::size_t held = bench::ShowLoaded(window, options);
  grid::DataGrid& grid = *window.cxGrid1;
  const int column = grid.ColumnIndex("cxGrid1DBTableView1NUMAPPT");
  const int rows = grid.RowCountShown();
  std::size_t opening = 0;

  const bench::Rounds rounds = bench::RunRounds(
      options.repeat,
      [&] {
        // The summary as the window loads it: closed (its transaction committed), then opened.
        window.IBQuery1.Close();
        return bench::Seconds([&] { window.IBQuery1.Open(); });
      },
      [&] {
        // Opened as "Chart..." opens it, up to its first painting; then closed.
        chart::ChartWindow* chart = nullptr;
        bench::ResetPeak();
        const std::size_t start = bench::ResidentBytes();
        const double seconds = bench::Seconds([&] {
          chart = chart::ChartWindow::Open(grid, column);
          chart->repaint();
          QApplication::processEvents();
        });
        // The kernel's peak can lag the resident size it is reset to: take the larger.
        const std::size_t peak =
            std::max({bench::PeakResidentBytes(), bench::ResidentBytes(), start});
        opening = std::max(opening, peak - start);
        delete chart;
        return seconds;
      });
  bench::PrintRow({"Chart of the diary summary's appointments (" + std::to_string(rows) +
                       " rows, 29 bars and Others) vs the summary's load",
                   FormatSeconds(rounds.Median(1)), FormatSeconds(rounds.Median(0)),
                   rounds.Ratio(1, 0), 0.20});
  bench::PrintRow({"Memory while opening that chart, peak growth vs the loaded summary's",
                   bench::FormatBytes(static_cast<double>(opening)),
                   bench::FormatBytes(static_cast<double>(held)),
                   static_cast<double>(opening) / static_cast<double>(held), std::nullopt, false});
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithApplication(argc, argv, "bench_chart", Run);
}
