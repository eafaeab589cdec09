#include "insurance/payments_summary.h"

namespace mirolet::insurance {

using data::FieldDef;
using data::FieldType;

// Per patient with a company number, the account's treatment and payment records are read
// through their account indexes as one stream and grouped by invoice number: a payment counts
// when its group holds a treatment record of the same account, and no record is counted
// twice. That is one index lookup per table and a small sort per patient; a lookup per
// payment (an EXISTS on the invoice number) made the whole more than twice as slow. The accounts
// are summed per company number before the company's name is looked up; "+ 0" keeps the server from
// walking PATPER in company order, which would visit the accounts in random order. Marker columns
// count records, so records with an empty amount are counted too.
const char* const kPaymentsSummarySql =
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

void DefinePaymentsSummary(data::Query& query) {
  query.SetSQL(kPaymentsSummarySql);
  query.AddField(FieldDef("NAME", FieldType::String, 40, false, false, "Health Company"));
  query.AddField(FieldDef("NUMTREAT", FieldType::Integer, 0, false, false, "# Treatments"));
  query.AddField(FieldDef("TOTALTREAT", FieldType::Float, 0, false, false, "£ Treatments", true));
  query.AddField(FieldDef("TOTALPAY", FieldType::BCD, 2, false, false, "£ Payments", true));
  query.AddField(FieldDef("PAYCOUNT", FieldType::Integer));
  query.AddField(FieldDef("IsBalanced", FieldType::Boolean, 0, true));
  query.AddField(FieldDef("Balance", FieldType::Float, 0, true, false, "", true));
}

void CalculatePaymentsRow(data::Query& query) {
  const double payments = query.FieldByName("TOTALPAY").AsFloat();
  const double treatments = query.FieldByName("TOTALTREAT").AsFloat();
  // Exact comparison on purpose: a sum that differs only in its last bits is flagged.
  query.FieldByName("IsBalanced").SetValue(payments == treatments);
  query.FieldByName("Balance").SetValue(payments - treatments);
}

}  // namespace mirolet::insurance
