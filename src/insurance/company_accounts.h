#pragma once
// The accounts behind one row of the health company payments summary: one row per patient
// account of the company, with the summary's own rules per account. No window here, so the
// figures can be tested on their own.

#include <optional>
#include <string>

#include "data/query.h"

namespace mirolet::insurance {

// The company of a summary row as shown: its name (the bytes the server sent), which takes in
// every company number that carries that name; no name for the row of patients whose company
// number has no company record (or a record without a name).
struct CompanyRow {
  std::optional<std::string> name;
};

// The statement for a named company (parameter :name) and for the row without a name. Rows
// come with the accounts that are furthest out first.
extern const char* const kCompanyAccountsSql;
extern const char* const kNoCompanyAccountsSql;

// Sets the statement and parameter for the company and the fixed fields, in order: ACCOUNT,
// FIRST, SURNAME, NUMTREAT, TOTALTREAT, PAYCOUNT, TOTALPAY, IsBalanced, Balance. The
// calculated fields follow the summary's rule (CalculatePaymentsRow).
void DefineCompanyAccounts(data::Query& query, const CompanyRow& company);

}  // namespace mirolet::insurance
