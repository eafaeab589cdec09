// The payments summary's statement on the server, fetched by a bare loop: its time per patient
// at each practice size, and at the largest size against one plain scan of the three tables it
// reads (and, for the record, the statement it replaced against the same scan).
//
// usage: bench_payments_statement --db p1k.fdb --db p10k.fdb --db p100k.fdb [--repeat N]
//        (smallest first; the scans run on the last one)

#include <iostream>
#include <string>

#include "bare_client.h"
#include "insurance/payments_summary.h"
#include "options.h"
#include "report.h"
#include "timing.h"

namespace mirolet::bench {
namespace {

// One count and one sum over each table: the least any statement over them must read.
const char* const kScans[] = {
    "select count(*), sum(charge) from pattreat",
    "select count(*), sum(payamount) from payment",
    "select count(*), sum(comnumber) from patper",
};

// The first statement of the summary: each account's treatments and matching payments added
// up in derived tables joined to every patient.
const char* const kPerAccountStatement =
    "select healthco.name as NAME,\n"
    "  cast(coalesce(sum(treat.numtreat), 0) as integer) as NUMTREAT,\n"
    "  sum(treat.totaltreat) as TOTALTREAT,\n"
    "  cast(sum(paid.totalpay) as numeric(18,2)) as TOTALPAY,\n"
    "  cast(coalesce(sum(paid.paycount), 0) as integer) as PAYCOUNT\n"
    "from patper\n"
    "left join healthco on healthco.comnumber = patper.comnumber\n"
    "left join (select accnumber, count(*) as numtreat, sum(charge) as totaltreat\n"
    "  from pattreat group by accnumber) treat on treat.accnumber = patper.accnumber\n"
    "left join (select payment.accnumber, count(*) as paycount, sum(payment.payamount) as "
    "totalpay\n"
    "  from payment\n"
    "  where exists (select 1 from pattreat\n"
    "    where pattreat.accnumber = payment.accnumber and pattreat.invnumber = payment.invnumber)\n"
    "  group by payment.accnumber) paid on paid.accnumber = patper.accnumber\n"
    "where patper.comnumber is not null\n"
    "group by healthco.name";

double Statement(BareClient& client, const std::string& sql) {
  const double seconds = Seconds([&] {
    client.Start();
    client.FetchAll(sql);
  });
  client.Commit();
  return seconds;
}

double Scans(BareClient& client) {
  double seconds = 0;
  for (const char* sql : kScans) seconds += Statement(client, sql);
  return seconds;
}

std::string Thousands(std::int64_t n) {
  return n % 1000 == 0 ? std::to_string(n / 1000) + "k" : std::to_string(n);
}

int Run(const Options& options) {
  double firstPerPatient = 0;
  std::int64_t firstPatients = 0;
  for (std::size_t i = 0; i < options.databases.size(); ++i) {
    BareClient client(options.Target(i), options.user, options.password);
    client.Start();
    const std::int64_t patients = client.FetchInteger("select count(*) from patper");
    client.Commit();
    // The first run on a new attachment also reads the tables' descriptions: left out. The
    // smaller practices take little time, and their figures need more runs to settle.
    Statement(client, insurance::kPaymentsSummarySql);
    const double seconds = RunRounds(options.repeat * 3, [&] {
                             return Statement(client, insurance::kPaymentsSummarySql);
                           }).Median(0);
    const double perPatient = seconds / static_cast<double>(patients);
    if (i == 0) {
      firstPerPatient = perPatient;
      firstPatients = patients;
    }
    PrintRow({"Payments statement, " + Thousands(patients) + " patients: time per patient",
              FormatSeconds(perPatient) + " (" + FormatSeconds(seconds) + " in all)",
              FormatSeconds(firstPerPatient) + " at " + Thousands(firstPatients),
              perPatient / firstPerPatient, std::nullopt});
  }

  BareClient client(options.Target(options.databases.size() - 1), options.user, options.password);
  const Rounds now = RunRounds(
      options.repeat, [&] { return Statement(client, insurance::kPaymentsSummarySql); },
      [&] { return Scans(client); });
  PrintRow({"Payments statement vs one plain scan of PATTREAT, PAYMENT, PATPER",
            FormatSeconds(now.Median(0)), FormatSeconds(now.Median(1)), now.Ratio(0, 1), 2.0});
  // The replaced statement is slow: three runs are enough to show it.
  const Rounds before = RunRounds(
      std::min(options.repeat, 3), [&] { return Statement(client, kPerAccountStatement); },
      [&] { return Scans(client); });
  PrintRow({"Replaced statement (per-account derived tables) vs the same scan",
            FormatSeconds(before.Median(0)), FormatSeconds(before.Median(1)), before.Ratio(0, 1),
            std::nullopt});
  return 0;
}

}  // namespace
}  // namespace mirolet::bench

int main(int argc, char** argv) {
  try {
    return mirolet::bench::Run(mirolet::bench::ParseOptions(argc, argv));
  } catch (const std::exception& e) {
    std::cerr << "bench_payments_statement: " << e.what() << std::endl;
    return 1;
  }
}
