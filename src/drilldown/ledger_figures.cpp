/*
 * Adds the same four count and money fields to whichever query is passed, so that columns and
 * footers can be bound to one set of names.
 */
#include "drilldown/ledger_figures.h"

namespace mirolet::drilldown {

void AddLedgerFigures(data::Query& query) {
  using data::FieldType;
  query.AddField({.name = "NUMTREAT", .type = FieldType::Integer, .displayLabel = "# Treatments"});
  query.AddField({.name = "TOTALTREAT",
                  .type = FieldType::Float,
                  .displayLabel = "£ Treatments",
                  .currency = true});
  query.AddField({.name = "PAYCOUNT", .type = FieldType::Integer, .displayLabel = "# Payments"});
  // Fixed at two decimals, unlike TOTALTREAT, whose double may carry binary fractions of a penny.
  query.AddField({.name = "TOTALPAY",
                  .type = FieldType::BCD,
                  .size = 2,
                  .displayLabel = "£ Payments",
                  .currency = true});
}

}  // namespace mirolet::drilldown
