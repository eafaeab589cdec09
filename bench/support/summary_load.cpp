#include "summary_load.h"

#include "bare_client.h"
#include "isql.h"
#include "report.h"
#include "timing.h"

namespace mirolet::bench {

void MeasureSummaryLoad(const Options& options, const SummaryUnderTest& summary) {
  BareClient bare(options.Target(), options.user, options.password);
  const Isql isql(options.Target(), options.user, options.password, summary.sql);
  // isql-fb's own start, attach and detach, taken off its time for the statement.
  const Isql isqlAlone(options.Target(), options.user, options.password,
                       "select 1 from rdb$database");
  data::Query& query = summary.query;
  query.Close();

  const Rounds rounds = RunRounds(
      options.repeat,
      [&] {
        const double seconds = Seconds([&] { query.Open(); });
        query.Close();  // the window's AfterClose commits
        return seconds;
      },
      [&] {
        const double seconds = Seconds([&] {
          bare.Start(summary.tpb);
          bare.FetchAll(summary.sql);
        });
        bare.Commit();
        return seconds;
      },
      [&] { return Seconds([&] { isql.Run(); }); },
      [&] { return Seconds([&] { isqlAlone.Run(); }); });
  query.Open();
  const std::string rows = std::to_string(query.RecordCount()) + " rows";
  query.Close();

  // isql-fb's time for the statement: its run less its start-up in the same round.
  std::vector<double> isqlStatement, oursOverIsql;
  for (std::size_t r = 0; r < rounds.Times(0).size(); ++r) {
    isqlStatement.push_back(rounds.Times(2)[r] - rounds.Times(3)[r]);
    oursOverIsql.push_back(rounds.Times(0)[r] / isqlStatement.back());
  }
  PrintRow({summary.name + " load (" + rows + "): window vs bare fetch loop",
            FormatSeconds(rounds.Median(0)), FormatSeconds(rounds.Median(1)),
            rounds.MedianRatio(0, 1), 1.05});
  PrintRow({summary.name + " load (" + rows + "): window vs isql-fb, output discarded",
            FormatSeconds(rounds.Median(0)),
            FormatSeconds(Median(isqlStatement)) + " (" + FormatSeconds(rounds.Median(2)) +
                " less " + FormatSeconds(rounds.Median(3)) + " for its start-up)",
            Median(oursOverIsql), std::nullopt});
}

}  // namespace mirolet::bench
