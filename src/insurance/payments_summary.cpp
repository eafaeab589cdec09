#include "payments_summary.h"

namespace mirolet::insurance {

using data::FieldDef;
using data::FieldType;

// Each account's treatments and matching payments are added up once, in derived tables, and
// then rolled up by company name: a patient's payments are never multiplied by the number of
// its treatments, nor the other way round.
const char* const kPaymentsSummarySql =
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
