#include "insurance/payments_summary.h"

namespace mirolet::insurance {

using data::FieldType;

// A practice stores records as they happen, so one patient's records lie scattered over the
// whole of PATTREAT and PAYMENT: reading them patient by patient through the account indexes
// visits the pages in random order (over eight times a plain scan of the three tables at
// 100,000 patients). Instead both tables are read once in their stored order, their records
// (a marker for the kind and one amount) sorted once by account and invoice number and summed
// per invoice: a payment counts when its invoice group holds a treatment record of the same
// account, and no record is counted twice.
// The sums per invoice are summed per account without another sort (the order is the same),
// joined to the patients with a company number by a hash join (PATPER's key index is kept out
// by "+ 0"; a hash join has no outer form, so a zero row per company number keeps the numbers
// whose patients have no records), then per company number and per name. Marker columns count
// records, so records with an empty amount are counted too. Payments are summed as whole
// pennies in a double, exact below 2^53 pennies, and turned into an exact decimal at the end.
//
// The order of the double sums (treatment charges): within one account and invoice, the order
// in which the server's sort leaves records of equal keys (fixed for the same rows stored in
// the same order); then invoice by invoice in invoice-number order within an account, account
// by account in account order within a company number, and number by number in number order
// within a name. Another order can differ in the last bits (no order is more right).
const char* const kPaymentsSummarySql =
    "select n.name as NAME,\n"
    "  cast(coalesce(sum(n.numtreat), 0) as integer) as NUMTREAT,\n"
    "  sum(n.totaltreat) as TOTALTREAT,\n"
    "  cast(cast(sum(n.paycents) as bigint) * 0.01 as numeric(18,2)) as TOTALPAY,\n"
    "  cast(coalesce(sum(n.paycount), 0) as integer) as PAYCOUNT\n"
    "from (select healthco.name, pc.comnumber, pc.numtreat, pc.totaltreat, pc.paycount,\n"
    "    pc.paycents\n"
    "  from (select c.comnumber, sum(c.numtreat) as numtreat, sum(c.totaltreat) as totaltreat,\n"
    "      sum(c.paycount) as paycount, sum(c.paycents) as paycents\n"
    "    from (select a.comnumber, a.accnumber, sum(a.numtreat) as numtreat,\n"
    "        sum(a.totaltreat) as totaltreat, sum(a.paycount) as paycount,\n"
    "        sum(a.paycents) as paycents\n"
    "      from (select p.comnumber, acc.accnumber, acc.numtreat, acc.totaltreat,\n"
    "          acc.paycount, acc.paycents\n"
    "        from patper p\n"
    "        join (select i.accnumber, sum(i.numtreat) as numtreat,\n"
    "            sum(i.totaltreat) as totaltreat,\n"
    "            sum(iif(i.numtreat > 0, i.paycount, 0)) as paycount,\n"
    "            sum(iif(i.numtreat > 0, i.paycents, null)) as paycents\n"
    "          from (select k.accnumber, k.invnumber, sum(k.kind) as numtreat,\n"
    "              sum(iif(k.kind = 1, k.v, null)) as totaltreat,\n"
    "              count(*) - sum(k.kind) as paycount,\n"
    "              sum(iif(k.kind = 0, k.v, null)) as paycents\n"
    "            from (select accnumber, invnumber, cast(1 as smallint) as kind, charge as v\n"
    "                from pattreat\n"
    "              union all\n"
    "              select accnumber, invnumber, 0,\n"
    "                cast(cast(payamount * 100 as bigint) as double precision)\n"
    "                from payment where invnumber is not null) k\n"
    "            group by k.accnumber, k.invnumber) i\n"
    "          group by i.accnumber) acc on acc.accnumber = p.accnumber + 0\n"
    "        where p.comnumber is not null\n"
    "        union all\n"
    "        select distinct comnumber, null, 0, null, 0, null from patper\n"
    "        where comnumber is not null) a\n"
    "      group by a.comnumber, a.accnumber) c\n"
    "    group by c.comnumber) pc\n"
    "  left join healthco on healthco.comnumber = pc.comnumber\n"
    "  group by healthco.name, pc.comnumber, pc.numtreat, pc.totaltreat, pc.paycount,\n"
    "    pc.paycents) n\n"
    "group by n.name";

void DefinePaymentsSummary(data::Query& query) {
  query.SetSQL(kPaymentsSummarySql);
  query.AddField({.name = "NAME", .size = 40, .displayLabel = "Health Company"});
  query.AddField({.name = "NUMTREAT", .type = FieldType::Integer, .displayLabel = "# Treatments"});
  query.AddField({.name = "TOTALTREAT",
                  .type = FieldType::Float,
                  .displayLabel = "£ Treatments",
                  .currency = true});
  query.AddField({.name = "TOTALPAY",
                  .type = FieldType::BCD,
                  .size = 2,
                  .displayLabel = "£ Payments",
                  .currency = true});
  query.AddField({.name = "PAYCOUNT", .type = FieldType::Integer});
  query.AddField({.name = "IsBalanced", .type = FieldType::Boolean, .calculated = true});
  query.AddField(
      {.name = "Balance", .type = FieldType::Float, .calculated = true, .currency = true});
}

void CalculatePaymentsRow(data::Query& query) {
  const double payments = query.FieldByName("TOTALPAY").AsFloat();
  const double treatments = query.FieldByName("TOTALTREAT").AsFloat();
  // Exact comparison on purpose: a sum that differs only in its last bits is flagged.
  query.FieldByName("IsBalanced").SetValue(payments == treatments);
  query.FieldByName("Balance").SetValue(payments - treatments);
}

}  // namespace mirolet::insurance
