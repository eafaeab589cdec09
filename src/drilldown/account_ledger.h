#pragma once
// One patient account's ledger: a row per invoice number found in the account's treatments or
// payments, and the account's name and invoices. No window here, so the figures can be tested
// on their own.

#include <string>

#include "data/query.h"

namespace mirolet::drilldown {

// Parameter :acc. One row per invoice number; records without an invoice number make a row
// of their own for the treatments and one for the payments, after the numbered rows.
extern const char* const kAccountLedgerSql;
// Parameter :acc. One row: the patient's FIRST and SURNAME (empty without a patient record),
// NUMINVOICE and TOTALINVOICE over the account's invoices, which carry no invoice number that
// the ledger's rows could be matched by.
extern const char* const kAccountHeadingSql;

// Statement, parameter and fixed fields, in order: INVNUMBER, NUMTREAT, TOTALTREAT, PAYCOUNT,
// TOTALPAY, Difference, Status.
void DefineAccountLedger(data::Query& query, std::int32_t account);
void DefineAccountHeading(data::Query& query, std::int32_t account);

// The plain status of a ledger row. Empty totals count as 0; amounts compare exactly, as the
// summaries compare them.
const char* LedgerStatus(int numTreat, double treatments, int payCount, double payments);

// For the current row of a query defined by DefineAccountLedger: Difference = payments minus
// treatments (empty totals as 0), Status.
void CalculateLedgerRow(data::Query& query);

}  // namespace mirolet::drilldown
