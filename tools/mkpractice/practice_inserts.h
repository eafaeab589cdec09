#pragma once
// The prepared, batched inserts of the six practice tables: the columns the generator fills,
// in the order in which it gives their values.

#include <string>
#include <vector>

#include "mkpractice/batch_insert.h"

namespace mirolet::practice {

struct PracticeInserts {
  // characterSet: the practice's default set, that of its text columns.
  PracticeInserts(data::Database& db, data::Transaction& transaction,
                  const std::string& characterSet);

  std::vector<BatchInsert*> All() {
    return {&companies, &patients, &treatments, &payments, &invoices, &diary};
  }

  BatchInsert companies;   // HEALTHCO
  BatchInsert patients;    // PATPER
  BatchInsert treatments;  // PATTREAT
  BatchInsert payments;    // PAYMENT
  BatchInsert invoices;    // INVOICE
  // DIARYTWO: ACTIVITYID comes from the generator, and the display settings a practice
  // seldom changes are the same in every row.
  BatchInsert diary;
};

}  // namespace mirolet::practice
