#include "diarystats/activity_summary.h"

namespace mirolet::diarystats {

using data::FieldDef;
using data::FieldType;

const char* const kActivitySummarySql =
    "select account,patper.first, patper.surname, count(account) as NUMAPPT,(select "
    "count(accnumber)  from pattreat where accnumber = diarytwo.account) AS NUMTREAT,\n"
    "(select sum(charge) from pattreat where accnumber = diarytwo.account) AS TREATTOTAL,\n"
    "(select count(accnumber) from invoice where accnumber = diarytwo.account) AS NUMINVOICE,\n"
    "(select sum(invoicetotal) from invoice where accnumber = diarytwo.account) as "
    "TOTALINVOICE,\n"
    " (select count(accnumber) from payment where accnumber = diarytwo.account) as NUMPAYMENT,\n"
    " (select cast(sum(payamount) as numeric(10,2)) from payment where accnumber = "
    "diarytwo.account) AS TOTALPAYMENT\n"
    " \n"
    "from diarytwo\n"
    "left join patper on patper.accnumber = account\n"
    "where account <> 0 and startdate <= current_date\n"
    "group by account, patper.first, patper.surname";

void DefineActivitySummary(data::Query& query) {
  query.SetSQL(kActivitySummarySql);
  query.AddField(FieldDef("ACCOUNT", FieldType::Integer, 0, false, false, "Account"));
  query.AddField(FieldDef("NUMAPPT", FieldType::Integer, 0, false, true, "# appointments"));
  query.AddField(FieldDef("NUMTREAT", FieldType::Integer, 0, false, false, "# treatments"));
  query.AddField(FieldDef("TREATTOTAL", FieldType::Float, 0, false, false, "£ treatments", true));
  query.AddField(FieldDef("NUMINVOICE", FieldType::Integer, 0, false, false, "# invoices"));
  query.AddField(FieldDef("TOTALINVOICE", FieldType::Float, 0, false, false, "£ invoices", true));
  query.AddField(FieldDef("NUMPAYMENT", FieldType::Integer, 0, false, false, "# payments"));
  query.AddField(FieldDef("TOTALPAYMENT", FieldType::BCD, 2, false, false, "£ payments", true));
  query.AddField(FieldDef("FIRST", FieldType::String, 30, false, false, "First"));
  query.AddField(FieldDef("SURNAME", FieldType::String, 30, false, false, "Surname"));
  query.AddField(FieldDef("IsOkay", FieldType::Boolean, 0, true, false, "Balanced"));
}

void CalculateActivityRow(data::Query& query) {
  data::Field& isOkay = query.FieldByName("IsOkay");
  const double payments = query.FieldByName("TOTALPAYMENT").AsFloat();
  const double invoices = query.FieldByName("TOTALINVOICE").AsFloat();
  // Exact comparisons on purpose: no tolerance, no rounding to pennies.
  if (invoices != payments) {
    isOkay.SetValue(false);
    return;
  }
  const double treatments = query.FieldByName("TREATTOTAL").AsFloat();
  isOkay.SetValue(treatments == payments);
}

}  // namespace mirolet::diarystats
