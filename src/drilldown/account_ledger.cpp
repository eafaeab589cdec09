#include "drilldown/account_ledger.h"

#include "drilldown/ledger_figures.h"

namespace mirolet::drilldown {

using data::FieldType;

// The account's treatment and payment records through their account indexes, as one stream
// grouped by invoice number. Records without a number are kept apart by kind: a payment
// without a number matches no treatment, and a treatment without one no payment.
const char* const kAccountLedgerSql =
    "select rec.invnumber as INVNUMBER, cast(sum(rec.treat) as integer) as NUMTREAT,\n"
    "  sum(rec.charge) as TOTALTREAT,\n"
    "  cast(count(*) - sum(rec.treat) as integer) as PAYCOUNT,\n"
    "  cast(sum(rec.payamount) as numeric(18,2)) as TOTALPAY\n"
    "from (select invnumber, 1 as treat, charge, cast(null as numeric(15,2)) as payamount\n"
    "    from pattreat where accnumber = :acc\n"
    "  union all\n"
    "  select invnumber, 0, null, payamount from payment where accnumber = :acc) rec\n"
    "group by rec.invnumber, iif(rec.invnumber is null, rec.treat, 0)\n"
    "order by 1 nulls last, 2 desc";

const char* const kAccountHeadingSql =
    "select patper.first as FIRST, patper.surname as SURNAME,\n"
    "  (select count(*) from invoice where accnumber = :acc) as NUMINVOICE,\n"
    "  (select sum(invoicetotal) from invoice where accnumber = :acc) as TOTALINVOICE\n"
    "from rdb$database\n"
    "left join patper on patper.accnumber = :acc";

namespace {
// The ledger's fields in the order DefineAccountLedger adds them: CalculateLedgerRow reads
// them by place, since a look-up by name, five a row, costs more than the calculation.
enum LedgerField { kInvNumber, kNumTreat, kTotalTreat, kPayCount, kTotalPay, kDifference, kStatus };
}  // namespace

void DefineAccountLedger(data::Query& query, std::int32_t account) {
  query.SetSQL(kAccountLedgerSql);
  query.ParamByName("acc").SetInteger(account);
  query.AddField({.name = "INVNUMBER", .type = FieldType::Integer, .displayLabel = "Invoice"});
  AddLedgerFigures(query);
  query.AddField({.name = "Difference",
                  .type = FieldType::Float,
                  .calculated = true,
                  .displayLabel = "Difference",
                  .currency = true});
  query.AddField({.name = "Status", .size = 30, .calculated = true, .displayLabel = "Status"});
}

void DefineAccountHeading(data::Query& query, std::int32_t account) {
  query.SetSQL(kAccountHeadingSql);
  query.ParamByName("acc").SetInteger(account);
  query.AddField({.name = "FIRST", .size = 30});
  query.AddField({.name = "SURNAME", .size = 30});
  query.AddField({.name = "NUMINVOICE", .type = FieldType::Integer});
  query.AddField({.name = "TOTALINVOICE", .type = FieldType::Float, .currency = true});
}

const char* LedgerStatus(int numTreat, double treatments, int payCount, double payments) {
  if (numTreat == 0) return "payment without treatment";
  if (payments == treatments) return "balanced";
  if (payCount == 0) return "not paid";
  return payments < treatments ? "under-paid" : "over-paid";
}

void CalculateLedgerRow(data::Query& query) {
  const double treatments = query.Fields(kTotalTreat).AsFloat();
  const double payments = query.Fields(kTotalPay).AsFloat();
  query.Fields(kDifference).SetValue(payments - treatments);
  query.Fields(kStatus).SetValue(
      std::string(LedgerStatus(query.Fields(kNumTreat).AsInteger(), treatments,
                               query.Fields(kPayCount).AsInteger(), payments)));
}

}  // namespace mirolet::drilldown
