#pragma once
// The health company payments summary: its statement, its fields, and the two values
// worked out for every row. No window here, so the figures can be tested on their own.

#include <string>

#include "data/query.h"

namespace mirolet::insurance {

// One row per company name over the patients that carry a company number (a number with no
// company row gives the row with an empty name). Treatments count and add up every treatment
// record of the company's patients; payments, only those whose invoice number belongs to a
// treatment record of the same account. Each record is counted once.
extern const char* const kPaymentsSummarySql;

// Sets the statement and the fixed fields, in order: NAME, NUMTREAT, TOTALTREAT, TOTALPAY,
// PAYCOUNT, IsBalanced, Balance.
void DefinePaymentsSummary(data::Query& query);

// For the current row: IsBalanced when payments and treatments are exactly equal as doubles,
// Balance = payments minus treatments; empty totals count as 0.
void CalculatePaymentsRow(data::Query& query);

}  // namespace mirolet::insurance
