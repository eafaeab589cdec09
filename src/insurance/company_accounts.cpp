#include "insurance/company_accounts.h"

#include <string>

#include "drilldown/ledger_figures.h"

namespace mirolet::insurance {

using data::FieldType;

namespace {

// Per account, the summary's rule: the account's treatment and payment records are read
// through their account indexes as one stream and grouped by invoice number; a payment counts
// when its group holds a treatment record of the same account, and no record is counted
// twice. The server takes the join on the account number into the grouped table, so each
// account of the company costs one index lookup per table, wherever its records lie in the
// tables. The order puts the largest difference first, as a double, as the window works it out.
std::string Statement(const char* companyJoin, const char* companyCondition) {
  return std::string(
             "select ACCOUNT, FIRST, SURNAME, NUMTREAT, TOTALTREAT, PAYCOUNT, TOTALPAY from (\n"
             "  select patper.accnumber as ACCOUNT, patper.first as FIRST,\n"
             "    patper.surname as SURNAME,\n"
             "    cast(coalesce(per_account.numtreat, 0) as integer) as NUMTREAT,\n"
             "    per_account.totaltreat as TOTALTREAT,\n"
             "    cast(coalesce(per_account.paycount, 0) as integer) as PAYCOUNT,\n"
             "    cast(per_account.totalpay as numeric(18,2)) as TOTALPAY\n") +
         companyJoin +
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
         "    group by per_invoice.accnumber) per_account\n"
         "    on per_account.accnumber = patper.accnumber\n" +
         companyCondition +
         ") accounts\n"
         "order by abs(coalesce(TOTALPAY, 0) - coalesce(TOTALTREAT, 0)) desc, ACCOUNT";
}

const std::string kNamed = Statement(
    // HEALTHCO is small: read it whole, then each of its numbers' patients by index.
    "  from healthco\n"
    "  join patper on patper.comnumber = healthco.comnumber\n",
    "  where healthco.name = :name\n");

const std::string kNoName = Statement(
    "  from patper\n"
    "  left join healthco on healthco.comnumber = patper.comnumber\n",
    "  where patper.comnumber is not null and healthco.name is null\n");

}  // namespace

const char* const kCompanyAccountsSql = kNamed.c_str();
const char* const kNoCompanyAccountsSql = kNoName.c_str();

void DefineCompanyAccounts(data::Query& query, const CompanyRow& company) {
  query.SetSQL(company.name ? kCompanyAccountsSql : kNoCompanyAccountsSql);
  if (company.name) query.ParamByName("name").SetString(*company.name);
  query.AddField({.name = "ACCOUNT", .type = FieldType::Integer, .displayLabel = "Account"});
  query.AddField({.name = "FIRST", .size = 30, .displayLabel = "First"});
  query.AddField({.name = "SURNAME", .size = 30, .displayLabel = "Surname"});
  drilldown::AddLedgerFigures(query);
  query.AddField({.name = "IsBalanced",
                  .type = FieldType::Boolean,
                  .calculated = true,
                  .displayLabel = "Balanced"});
  query.AddField({.name = "Balance",
                  .type = FieldType::Float,
                  .calculated = true,
                  .displayLabel = "Balance",
                  .currency = true});
}

}  // namespace mirolet::insurance
