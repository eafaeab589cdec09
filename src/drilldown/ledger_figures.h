#pragma once
// The four figures every drill-down row shows, fields of the same names and labels in the
// company's accounts and in an account's ledger: the treatments counted and added up, the
// payments counted and added up.

#include "data/query.h"

namespace mirolet::drilldown {

// Adds, in order: NUMTREAT "# Treatments", TOTALTREAT "£ Treatments" (money, a double),
// PAYCOUNT "# Payments", TOTALPAY "£ Payments" (money, exact to the penny).
void AddLedgerFigures(data::Query& query);

}  // namespace mirolet::drilldown
