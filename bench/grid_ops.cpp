// The grid at the largest practice: the diary statistics window's summary (one row per
// patient with appointments) sorted by a column, filtered on a column and given a footer, each
// against the load of the same rows in the same window. The window is shown (offscreen), and
// every figure includes the events the change leaves for the view.
//
// usage: bench_grid --db /var/lib/mirolet/bench/realistic-100k.fdb [--repeat N]

#include <QApplication>

#include <functional>
#include <string>

#include "application.h"
#include "diarystats/main.h"
#include "grid/data_grid.h"
#include "report.h"
#include "timing.h"
#include "window_login.h"

namespace mirolet::bench {
namespace {

void Settle() {
  QApplication::processEvents();
  QApplication::processEvents();
}

// The median time of change (and the events it leaves), each run after undo.
double Measure(int repeat, const std::function<void()>& change, const std::function<void()>& undo) {
  return RunRounds(repeat,
                   [&] {
                     undo();
                     Settle();
                     return Seconds([&] {
                       change();
                       Settle();
                     });
                   })
      .Median(0);
}

int Run(const Options& options) {
  diarystats::TfrmMain window;
  window.show();
  Attach(window.IBDatabase1, options);  // opens the summary, as after a login
  Settle();
  grid::DataGrid& grid = *window.cxGrid1;
  data::Query& query = window.IBQuery1;

  const double load = Measure(
      options.repeat, [&] { query.Open(); }, [&] { query.Close(); });
  const std::string rows = std::to_string(query.RecordCount()) + " rows";
  auto report = [&](const std::string& what, double seconds) {
    PrintRow({"Grid, " + rows + ": " + what + " vs loading them", FormatSeconds(seconds),
              FormatSeconds(load), seconds / load, 0.1, true});
  };
  auto column = [&](const char* name) { return grid.ColumnIndex(name); };
  auto unsorted = [&] { grid.SortByColumn(-1, Qt::AscendingOrder); };

  for (const auto& [name, label] :
       {std::pair{"cxGrid1DBTableView1NUMAPPT", "sort by # appointments (numbers)"},
        {"cxGrid1DBTableView1TREATTOTAL", "sort by £ treatments (money)"},
        {"cxGrid1DBTableView1DBColumn2", "sort by surname (text)"}}) {
    const int c = column(name);
    report(label, Measure(
                      options.repeat, [&] { grid.SortByColumn(c, Qt::AscendingOrder); }, unsorted));
  }
  unsorted();

  const int surname = column("cxGrid1DBTableView1DBColumn2");
  report("filter list of surname (distinct values)",
         Measure(
             options.repeat, [&] { grid.ColumnFilterValues(surname); }, [] {}));
  const QString someSurname = grid.ColumnFilterValues(surname).value(1);
  auto unfiltered = [&] { grid.ClearFilters(); };
  report("filter surname = '" + someSurname.toStdString() + "'",
         Measure(
             options.repeat, [&] { grid.SetColumnFilter(surname, someSurname); }, unfiltered));
  const int money = column("cxGrid1DBTableView1TREATTOTAL");
  const QString someAmount = grid.ColumnFilterValues(money).value(1);
  report("filter £ treatments = " + someAmount.toStdString(),
         Measure(
             options.repeat, [&] { grid.SetColumnFilter(money, someAmount); }, unfiltered));
  unfiltered();

  const std::vector<grid::FooterSummary> footer = {
      {"ACCOUNT", grid::SummaryKind::Count, "Count = 0"},
      {"NUMAPPT", grid::SummaryKind::Sum, "0"},
      {"TREATTOTAL", grid::SummaryKind::Sum, "Total = £0.00"},
      {"TOTALINVOICE", grid::SummaryKind::Sum, "Total = £0.00"},
      {"TOTALPAYMENT", grid::SummaryKind::Sum, "Total = £0.00"},
  };
  report("footer of a count and four sums",
         Measure(
             options.repeat, [&] { grid.SetFooter(footer); }, [] {}));
  return 0;
}

}  // namespace
}  // namespace mirolet::bench

int main(int argc, char** argv) {
  return mirolet::bench::RunWithApplication(argc, argv, "bench_grid", mirolet::bench::Run);
}
