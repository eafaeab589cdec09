/*
 * Times four contenders in mixed rounds and prints two comparisons from their medians. The
 * contenders' order in RunRounds fixes the indexes used below: 0 the window's query, 1 the bare
 * client, 2 isql-fb on the statement, 3 isql-fb on a trivial one.
 */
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
  // The query may arrive open; closed, its first timed Open does the full work.
  query.Close();

  const Rounds rounds = RunRounds(
      options.repeat,
      [&] {
        const double seconds = Seconds([&] { query.Open(); });
        query.Close();  // the window's AfterClose commits
        return seconds;
      },
      [&] {
        // Starting the transaction counts towards the time, committing does not, just as the
        // window's close stays outside its own.
        const double seconds = Seconds([&] {
          bare.Start(summary.tpb);
          bare.FetchAll(summary.sql);
        });
        bare.Commit();
        return seconds;
      },
      [&] { return Seconds([&] { isql.Run(); }); },
      [&] { return Seconds([&] { isqlAlone.Run(); }); });
  // Opened once more, untimed, only to count the rows for the label.
  query.Open();
  const std::string rows = std::to_string(query.RecordCount()) + " rows" +
                           (options.layout.empty() ? "" : ", " + options.layout + " layout");
  query.Close();

  const double ours = rounds.Median(0);
  // With medians of 0.9 s and 0.1 s the statement itself is taken as 0.8 s.
  const double isqlStatement = rounds.Median(2) - rounds.Median(3);
  PrintRow({summary.name + " load (" + rows + "): window vs bare fetch loop", FormatSeconds(ours),
            FormatSeconds(rounds.Median(1)), rounds.Ratio(0, 1), 1.05});
  PrintRow({summary.name + " load (" + rows + "): window vs isql-fb, output discarded",
            FormatSeconds(ours),
            FormatSeconds(isqlStatement) + " (" + FormatSeconds(rounds.Median(2)) + " less " +
                FormatSeconds(rounds.Median(3)) + " for its start-up)",
            ours / isqlStatement, std::nullopt});
}

}  // namespace mirolet::bench
