#pragma once
// Where a made-up practice's rows go: the batched inserts of its six tables in one
// transaction, committed every few thousand rows.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/transaction.h"
#include "data/value.h"

namespace mirolet::practice {

struct PracticeInserts;
struct PracticeCounts;

enum class PracticeTable { Companies, Patients, Treatments, Payments, Invoices, Diary };

// The column of a row that holds an invoice number; -1 for a table without one.
int InvoiceNumberColumn(PracticeTable table);

class PracticeOutput {
 public:
  // characterSet: the practice's default set, that of its text columns.
  PracticeOutput(data::Database& db, const std::string& characterSet);
  ~PracticeOutput();
  PracticeOutput(const PracticeOutput&) = delete;
  PracticeOutput& operator=(const PracticeOutput&) = delete;

  // A treatment's, payment's or invoice's first value is its key: numbered here in the order
  // the rows are written, as the practice product numbers them when it saves them.
  void Write(PracticeTable table, std::vector<data::Value> row);
  // Sends what is left and commits.
  void Finish();
  PracticeCounts Counts() const;
  std::int64_t Rows() const;

 private:
  data::Transaction transaction_;
  std::unique_ptr<PracticeInserts> inserts_;
  std::int64_t treatmentId_ = 0, paymentId_ = 0, invoiceId_ = 0;
  std::int64_t rowsAtCommit_ = 0;
};

}  // namespace mirolet::practice
