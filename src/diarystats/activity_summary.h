#pragma once
// The patient activity summary: its statement, its fields, and the balance flag worked out
// for every row. No window here, so the figures can be tested on their own.

#include "data/query.h"

namespace mirolet::diarystats {

// The statement's eleven lines, joined by line breaks.
extern const char* const kActivitySummarySql;

// Sets the statement and the fixed fields in the query's order: ACCOUNT, NUMAPPT, NUMTREAT,
// TREATTOTAL, NUMINVOICE, TOTALINVOICE, NUMPAYMENT, TOTALPAYMENT, FIRST, SURNAME, IsOkay.
void DefineActivitySummary(data::Query& query);

// For the current row: IsOkay when the invoice total equals the payment total and the
// treatment total equals the payment total, compared exactly as doubles; empty totals are 0.
void CalculateActivityRow(data::Query& query);

}  // namespace mirolet::diarystats
