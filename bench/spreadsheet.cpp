// The largest grid saved as a spreadsheet: the diary statistics window's summary written as
// an Excel workbook (every row, constant-memory mode) and as CSV against the load of the same
// rows in the same window, and the memory the workbook takes beyond the rows already held.
//
// usage: bench_spreadsheet --db /var/lib/mirolet/bench/realistic-100k.fdb [--repeat N]

#include <QApplication>
#include <QLocale>
#include <QTemporaryDir>

#include <algorithm>
#include <string>

#include "application.h"
#include "diarystats/main.h"
#include "grid/data_grid.h"
#include "loaded_summary.h"
#include "output/csv_writer.h"
#include "output/report_content.h"
#include "output/sheet_formats.h"
#include "output/workbook_writer.h"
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
  const QString workbook = dir.filePath("summary.xlsx");
  const QString csv = dir.filePath("summary.csv");
  const QLocale locale = QLocale::system();
  const output::WorkbookStyle style{QStringLiteral("MiroletDiaryStats"),
                                    output::MoneyNumberFormat(locale),
                                    output::DateNumberFormat(locale)};

  // Rounds of load, workbook and CSV side by side; the rows held after a load are the ones
  // written.
  std::size_t writing = 0;
  const Rounds rounds = RunRounds(
      options.repeat, [&] { return ReloadSeconds(query); },
      [&] {
        EnsureLoaded(query);
        ResetPeak();
        const std::size_t start = ResidentBytes();
        const double seconds =
            Seconds([&] { output::WriteWorkbook(grid.ShownReport(), style, workbook); });
        // The kernel's peak can lag the resident size it is reset to: take the larger.
        const std::size_t peak = std::max({PeakResidentBytes(), ResidentBytes(), start});
        writing = std::max(writing, peak - start);
        return seconds;
      },
      [&] {
        EnsureLoaded(query);
        return Seconds([&] { output::WriteCsv(grid.ShownReport(), csv); });
      });
  const std::string rows = std::to_string(query.RecordCount()) + " rows";
  PrintRow({"Save as Spreadsheet (.xlsx), activity summary (" + rows + ") vs loading them",
            FormatSeconds(rounds.Median(1)), FormatSeconds(rounds.Median(0)), rounds.Ratio(1, 0),
            0.5, false});
  PrintRow({"Save as Spreadsheet (.csv), " + rows + ", vs loading them",
            FormatSeconds(rounds.Median(2)), FormatSeconds(rounds.Median(0)), rounds.Ratio(2, 0),
            std::nullopt, false});
  PrintRow({"Memory while writing that workbook, peak growth vs the loaded summary's",
            FormatBytes(static_cast<double>(writing)), FormatBytes(static_cast<double>(held)),
            static_cast<double>(writing) / static_cast<double>(held), std::nullopt, false});
  return 0;
}

}  // namespace
}  // namespace mirolet::bench

int main(int argc, char** argv) {
  return mirolet::bench::RunWithApplication(argc, argv, "bench_spreadsheet", mirolet::bench::Run);
}
