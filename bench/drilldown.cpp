// The drill-downs: the company accounts window of the largest company against the payments
// summary's load in its window, and an account ledger against a bare fetch of its statements.
// usage: bench_drilldown --db /var/lib/mirolet/bench/p100k.fdb [--repeat N]

#include <string>

#include "application.h"
#include "bare_client.h"
#include "drilldown/account_ledger.h"
#include "drilldown/account_ledger_window.h"
#include "insurance/company_accounts_window.h"
#include "insurance/main.h"
#include "report.h"
#include "timing.h"
#include "window_login.h"

namespace {

using namespace mirolet;
using bench::FormatSeconds;

// The statement with its one parameter written in, for the bare client (which sends none).
std::string WithAccount(std::string sql, std::int32_t account) {
  const std::string name = ":acc";
  for (auto at = sql.find(name); at != std::string::npos; at = sql.find(name, at))
    sql.replace(at, name.size(), std::to_string(account));
  return sql;
}

// The first column of the first row of a statement run in the window's transaction.
data::Query& Lookup(data::Query& query, const std::string& sql) {
  query.SetSQL(sql);
  query.Open();
  return query;
}

int Run(const bench::Options& options) {
  insurance::TfrmMain window;
  bench::Attach(window.IBDatabase1, options);
  window.IBQuery1.Open();

  // The company with the most patients, and the account with the most records.
  data::Query company(window.IBDatabase1, window.IBTransaction1, "Company");
  Lookup(company,
         "select first 1 healthco.name from healthco join patper on patper.comnumber = "
         "healthco.comnumber group by healthco.name order by count(*) desc");
  const insurance::CompanyRow largest{company.Fields(0).AsString()};
  const int patients = [&] {
    data::Query count(window.IBDatabase1, window.IBTransaction1, "Count");
    count.SetSQL(
        "select count(*) from healthco join patper on patper.comnumber = healthco.comnumber "
        "where healthco.name = :name");
    count.ParamByName("name").SetString(*largest.name);
    count.Open();
    return count.Fields(0).AsInteger();
  }();
  data::Query busiest(window.IBDatabase1, window.IBTransaction1, "Busiest");
  Lookup(busiest,
         "select first 1 accnumber from payment group by accnumber order by count(*) desc");
  const std::int32_t account = busiest.Fields(0).AsInteger();

  const bench::Rounds company_rounds = bench::RunRounds(
      options.repeat,
      [&] {
        // The summary as the window loads it: closed (its transaction committed), then opened.
        window.IBQuery1.Close();
        return bench::Seconds([&] { window.IBQuery1.Open(); });
      },
      [&] {
        return bench::Seconds([&] {
          insurance::TfrmCompanyAccounts accounts(window.IBDatabase1, window.IBTransaction1,
                                                  largest, "", window.cxGrid1->StyleSheet());
          accounts.Load();
        });
      });
  bench::PrintRow({"Company accounts window, largest company (" + std::to_string(patients) +
                       " patients) vs the payments summary's load",
                   FormatSeconds(company_rounds.Median(1)), FormatSeconds(company_rounds.Median(0)),
                   company_rounds.Ratio(1, 0), 0.10});

  bench::BareClient bare(options.Target(), options.user, options.password);
  bare.Start();
  const std::string heading = WithAccount(drilldown::kAccountHeadingSql, account);
  const std::string ledger = WithAccount(drilldown::kAccountLedgerSql, account);
  std::size_t rows = 0;
  const bench::Rounds ledger_rounds = bench::RunRounds(
      options.repeat * 10,
      [&] {
        // The window's load, as the summaries' loads are measured: the statements read into
        // the grid with the window made; making its widgets is left out.
        drilldown::TfrmAccountLedger window_ledger(window.IBDatabase1, window.IBTransaction1,
                                                   account, window.cxGrid1->StyleSheet());
        const double seconds = bench::Seconds([&] { window_ledger.Load(); });
        rows = window_ledger.Ledger.RecordCount();
        return seconds;
      },
      [&] {
        return bench::Seconds([&] {
          bare.FetchAll(heading);
          bare.FetchAll(ledger);
        });
      },
      [&] {
        // Its reading alone: the two statements through the data layer into the window's
        // queries and its grid's model, without the band's texts and the columns' fit.
        drilldown::TfrmAccountLedger window_ledger(window.IBDatabase1, window.IBTransaction1,
                                                   account, window.cxGrid1->StyleSheet());
        return bench::Seconds([&] {
          window_ledger.AccountHeading.Open();
          window_ledger.Ledger.Open();
        });
      });
  bare.Commit();
  bench::PrintRow({"Account ledger (" + std::to_string(rows) +
                       " rows), its statements read into the window, vs a bare fetch of them",
                   FormatSeconds(ledger_rounds.Median(2)), FormatSeconds(ledger_rounds.Median(1)),
                   ledger_rounds.Ratio(2, 1), 1.10});
  // The load adds the band's texts and the columns fitted to the rows: work for the window
  // that a fetch does not do, held to the same target.
  bench::PrintRow(
      {"Account ledger (" + std::to_string(rows) + " rows), its whole load, vs the same bare fetch",
       FormatSeconds(ledger_rounds.Median(0)), FormatSeconds(ledger_rounds.Median(1)),
       ledger_rounds.Ratio(0, 1), 1.10});
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWithApplication(argc, argv, "bench_drilldown", Run);
}
