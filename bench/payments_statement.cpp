// The payments summary's statement on the server, fetched by a bare loop: its time per patient
// at each practice size, and at the largest size against one plain scan of the three tables it
// reads, with the designs it was chosen from against the same scan.
//
// usage: bench_payments_statement --db realistic-1k.fdb [--db realistic-10k.fdb ...]
//          --db realistic-100k.fdb [--layout realistic] [--target 3.0] [--repeat N]
//        (smallest first; the comparisons run on the last one; --target: the ratio to the scan
//        not to exceed)

#include <iostream>
#include <optional>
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

// The statement before: per patient with a company number, the account's treatment and
// payment records read through the account indexes as one stream and grouped by invoice.
// Cheap while a patient's records stand together; a practice's records do not.
const char* const kPerPatientStatement =
    "select healthco.name as NAME,\n"
    "  cast(coalesce(sum(per_company.numtreat), 0) as integer) as NUMTREAT,\n"
    "  sum(per_company.totaltreat) as TOTALTREAT,\n"
    "  cast(sum(per_company.totalpay) as numeric(18,2)) as TOTALPAY,\n"
    "  cast(coalesce(sum(per_company.paycount), 0) as integer) as PAYCOUNT\n"
    "from (select patper.comnumber + 0 as comnumber, sum(per_account.numtreat) as numtreat,\n"
    "    sum(per_account.totaltreat) as totaltreat, sum(per_account.paycount) as paycount,\n"
    "    sum(per_account.totalpay) as totalpay\n"
    "  from patper\n"
    "  left join (select per_invoice.accnumber, sum(per_invoice.numtreat) as numtreat,\n"
    "      sum(per_invoice.totaltreat) as totaltreat,\n"
    "      sum(iif(per_invoice.numtreat > 0, per_invoice.paycount, 0)) as paycount,\n"
    "      sum(iif(per_invoice.numtreat > 0, per_invoice.totalpay, null)) as totalpay\n"
    "    from (select rec.accnumber, rec.invnumber, sum(rec.treat) as numtreat,\n"
    "        sum(rec.charge) as totaltreat, count(*) - sum(rec.treat) as paycount,\n"
    "        sum(rec.payamount) as totalpay\n"
    "      from (select accnumber, invnumber, 1 as treat, charge,\n"
    "          cast(null as numeric(15,2)) as payamount from pattreat\n"
    "        union all\n"
    "        select accnumber, invnumber, 0, null, payamount from payment\n"
    "        where invnumber is not null) rec\n"
    "      group by rec.accnumber, rec.invnumber) per_invoice\n"
    "    group by per_invoice.accnumber) per_account on per_account.accnumber = patper.accnumber\n"
    "  where patper.comnumber is not null\n"
    "  group by 1) per_company\n"
    "left join healthco on healthco.comnumber = per_company.comnumber\n"
    "group by healthco.name";

// Both tables read once and their union sorted by account and invoice, as now, but each record
// carrying a marker and both amounts (a charge and an exact decimal), summed per account and
// joined to PATPER by a hash join.
const char* const kWideSortStatement =
    "select healthco.name as NAME,\n"
    "  cast(coalesce(sum(pc.numtreat), 0) as integer) as NUMTREAT,\n"
    "  sum(pc.totaltreat) as TOTALTREAT,\n"
    "  cast(sum(pc.totalpay) as numeric(18,2)) as TOTALPAY,\n"
    "  cast(coalesce(sum(pc.paycount), 0) as integer) as PAYCOUNT\n"
    "from (select c.comnumber, sum(c.numtreat) as numtreat, sum(c.totaltreat) as totaltreat,\n"
    "    sum(c.paycount) as paycount, sum(c.totalpay) as totalpay\n"
    "  from (select p.comnumber, a.numtreat, a.totaltreat, a.paycount, a.totalpay\n"
    "    from (select i.accnumber, sum(i.numtreat) as numtreat, sum(i.totaltreat) as totaltreat,\n"
    "        sum(iif(i.numtreat > 0, i.paycount, 0)) as paycount,\n"
    "        sum(iif(i.numtreat > 0, i.totalpay, null)) as totalpay\n"
    "      from (select r.accnumber, r.invnumber, sum(r.treat) as numtreat, sum(r.charge) as "
    "totaltreat,\n"
    "          count(*) - sum(r.treat) as paycount, sum(r.payamount) as totalpay\n"
    "        from (select accnumber, invnumber, 1 as treat, charge, cast(null as numeric(15,2)) as "
    "payamount\n"
    "            from pattreat\n"
    "          union all\n"
    "          select accnumber, invnumber, 0, null, payamount from payment where invnumber is not "
    "null) r\n"
    "        group by r.accnumber, r.invnumber) i\n"
    "      group by i.accnumber) a\n"
    "    join patper p on p.accnumber + 0 = a.accnumber\n"
    "    where p.comnumber is not null\n"
    "    union all\n"
    "    select distinct comnumber, 0, null, 0, null from patper where comnumber is not null) c\n"
    "  group by c.comnumber) pc\n"
    "left join healthco on healthco.comnumber = pc.comnumber\n"
    "group by healthco.name";

// The least any design that matches payments to treatments by sorting must do: both tables'
// keys sorted once and grouped by account and invoice, with no sums at all.
const char* const kSortAlone =
    "select count(*) from (select accnumber, invnumber, count(*) as n\n"
    "  from (select accnumber, invnumber from pattreat\n"
    "    union all\n"
    "    select accnumber, invnumber from payment where invnumber is not null) k\n"
    "  group by accnumber, invnumber)";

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

std::optional<double> Target(const Options& options) {
  for (std::size_t i = 0; i + 1 < options.rest.size(); ++i)
    if (options.rest[i] == "--target") return std::stod(options.rest[i + 1]);
  return std::nullopt;
}

int Run(const Options& options) {
  const std::string layout = options.layout.empty() ? "" : ", " + options.layout + " layout";
  double firstPerPatient = 0;
  std::int64_t firstPatients = 0, lastPatients = 0;
  for (std::size_t i = 0; options.databases.size() > 1 && i < options.databases.size(); ++i) {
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
    PrintRow(
        {"Payments statement, " + Thousands(patients) + " patients" + layout + ": time per patient",
         FormatSeconds(perPatient) + " (" + FormatSeconds(seconds) + " in all)",
         FormatSeconds(firstPerPatient) + " at " + Thousands(firstPatients),
         perPatient / firstPerPatient, std::nullopt});
  }

  BareClient client(options.Target(options.databases.size() - 1), options.user, options.password);
  client.Start();
  lastPatients = client.FetchInteger("select count(*) from patper");
  client.Commit();
  Statement(client, insurance::kPaymentsSummarySql);
  // The statement before is slow on a practice's layout: three runs are enough to show it.
  const Rounds rounds = RunRounds(
      options.repeat, [&] { return Statement(client, insurance::kPaymentsSummarySql); },
      [&] { return Scans(client); }, [&] { return Statement(client, kWideSortStatement); },
      [&] { return Statement(client, kSortAlone); });
  const Rounds before = RunRounds(
      std::min(options.repeat, 3), [&] { return Statement(client, kPerPatientStatement); },
      [&] { return Scans(client); });
  const std::string at = " (" + Thousands(lastPatients) + " patients" + layout + ")";
  PrintRow({"Payments statement vs one plain scan of PATTREAT, PAYMENT, PATPER" + at,
            FormatSeconds(rounds.Median(0)), FormatSeconds(rounds.Median(1)), rounds.Ratio(0, 1),
            Target(options)});
  PrintRow({"Same design, records sorted with a marker and both amounts, vs the same scan" + at,
            FormatSeconds(rounds.Median(2)), FormatSeconds(rounds.Median(1)), rounds.Ratio(2, 1),
            std::nullopt});
  PrintRow({"Both tables' keys sorted by account and invoice, no sums, vs the same scan" + at,
            FormatSeconds(rounds.Median(3)), FormatSeconds(rounds.Median(1)), rounds.Ratio(3, 1),
            std::nullopt});
  PrintRow({"Statement before (per-patient index reads) vs the same scan" + at,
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
