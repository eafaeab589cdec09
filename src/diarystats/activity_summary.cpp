/*
 * Lists the accounts that have diary entries up to today, with the number of appointments beside
 * the counts and sums of treatments, invoices and payments, and marks whether the three sums
 * agree. DefineActivitySummary gives a query the SQL and its fields, and CalculateActivityRow then
 * works out IsOkay for the query's current row from the fetched totals.
 */
#include "diarystats/activity_summary.h"

namespace mirolet::diarystats {

using data::FieldType;

// Each total has its own subquery because joining the tables would multiply rows: 2 appointments
// and 3 payments would join to 6 rows and double the payment sum. The date limit applies to
// appointments only, the sums taking in every row of the account. The left join keeps accounts
// without a patper row, and a sum over no rows is null where a count is 0.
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
  query.AddField({.name = "ACCOUNT", .type = FieldType::Integer, .displayLabel = "Account"});
  query.AddField({.name = "NUMAPPT",
                  .type = FieldType::Integer,
                  .required = true,
                  .displayLabel = "# appointments"});
  query.AddField({.name = "NUMTREAT", .type = FieldType::Integer, .displayLabel = "# treatments"});
  query.AddField({.name = "TREATTOTAL",
                  .type = FieldType::Float,
                  .displayLabel = "£ treatments",
                  .currency = true});
  query.AddField({.name = "NUMINVOICE", .type = FieldType::Integer, .displayLabel = "# invoices"});
  query.AddField({.name = "TOTALINVOICE",
                  .type = FieldType::Float,
                  .displayLabel = "£ invoices",
                  .currency = true});
  query.AddField({.name = "NUMPAYMENT", .type = FieldType::Integer, .displayLabel = "# payments"});
  // The size of 2 matches the numeric(10,2) cast in the SQL.
  query.AddField({.name = "TOTALPAYMENT",
                  .type = FieldType::BCD,
                  .size = 2,
                  .displayLabel = "£ payments",
                  .currency = true});
  query.AddField({.name = "FIRST", .size = 30, .displayLabel = "First"});
  query.AddField({.name = "SURNAME", .size = 30, .displayLabel = "Surname"});
  // Absent from the select list, so its value has to come from CalculateActivityRow.
  query.AddField({.name = "IsOkay",
                  .type = FieldType::Boolean,
                  .calculated = true,
                  .displayLabel = "Balanced"});
}

void CalculateActivityRow(data::Query& query) {
  data::Field& isOkay = query.FieldByName("IsOkay");
  const double payments = query.FieldByName("TOTALPAYMENT").AsFloat();
  const double invoices = query.FieldByName("TOTALINVOICE").AsFloat();
  // Exact comparisons on purpose: no tolerance, no rounding to pennies.
  if (invoices != payments) {
    // Invoices of 50 against payments of 40 end here, whatever the treatments come to.
    isOkay.SetValue(false);
    return;
  }
  const double treatments = query.FieldByName("TREATTOTAL").AsFloat();
  // Invoices already equal payments at this point, so one more comparison covers all three: 120 of
  // treatments against 100 and 100 gives false.
  isOkay.SetValue(treatments == payments);
}

}  // namespace mirolet::diarystats
