/*
 * Routes each row to its table's batched insert, gives treatments, payments and invoices their
 * keys, and commits in steps as the row count grows. The inserts share one transaction object,
 * which is started before they are built and started again after each commit in Write. Callers
 * write their rows and then call Finish once, which flushes the batches and makes the last commit.
 */
#include "mkpractice/practice_output.h"

#include "mkpractice/generator.h"
#include "mkpractice/practice_inserts.h"

namespace mirolet::practice {

namespace {

// Rows sent between commits: enough to keep commits cheap, few enough to keep the
// transaction small.
constexpr std::int64_t kRowsPerCommit = 5000;

}  // namespace

// The positions count from 0 in the column lists of PracticeInserts, so moving a column there
// means changing them here. DateOrder uses them to renumber rows.
int InvoiceNumberColumn(PracticeTable table) {
  switch (table) {
    case PracticeTable::Treatments:
      return 6;
    case PracticeTable::Payments:
      return 5;
    case PracticeTable::Invoices:
      return 2;
    default:
      return -1;
  }
}

PracticeOutput::PracticeOutput(data::Database& db, const std::string& characterSet)
    : transaction_(db, {.autoStart = false}) {
  // With autoStart off the transaction has to be started by hand, here and after each commit in
  // Write.
  transaction_.StartTransaction();
  inserts_ = std::make_unique<PracticeInserts>(db, transaction_, characterSet);
}

// Defined here because the header only declares PracticeInserts, and the unique_ptr needs the
// complete type to delete it. The inserts are destroyed before the transaction they refer to, as
// members go in reverse order.
PracticeOutput::~PracticeOutput() = default;

void PracticeOutput::Write(PracticeTable table, std::vector<data::Value> row) {
  switch (table) {
    case PracticeTable::Companies:
      inserts_->companies.Add(std::move(row));
      break;
    case PracticeTable::Patients:
      inserts_->patients.Add(std::move(row));
      break;
    case PracticeTable::Treatments:
      // The caller's first value is a placeholder. The counter is raised before use, so the first
      // key is 1, and at() throws on an empty row.
      row.at(0) = data::Value{++treatmentId_};
      inserts_->treatments.Add(std::move(row));
      break;
    case PracticeTable::Payments:
      row.at(0) = data::Value{++paymentId_};
      inserts_->payments.Add(std::move(row));
      break;
    case PracticeTable::Invoices:
      row.at(0) = data::Value{++invoiceId_};
      inserts_->invoices.Add(std::move(row));
      break;
    case PracticeTable::Diary:
      inserts_->diary.Add(std::move(row));
      break;
  }
  const std::int64_t rows = Rows();
  // Counted from the last commit across all tables together: after a commit at 5000 rows the next
  // comes once Rows() reaches 10000.
  if (rows - rowsAtCommit_ < kRowsPerCommit) return;
  transaction_.Commit();
  transaction_.StartTransaction();
  rowsAtCommit_ = rows;
}

void PracticeOutput::Finish() {
  // Flushing has to come before the commit, or the rows sent by it would fall outside. No
  // transaction is started afterwards, so no Write may follow.
  for (BatchInsert* b : inserts_->All()) b->Flush();
  transaction_.Commit();
}

std::int64_t PracticeOutput::Rows() const {
  std::int64_t rows = 0;
  for (BatchInsert* b : inserts_->All()) rows += b->Rows();
  return rows;
}

PracticeCounts PracticeOutput::Counts() const {
  // The counts go in by position, so their order has to match the fields of PracticeCounts.
  return PracticeCounts{inserts_->companies.Rows(),  inserts_->patients.Rows(),
                        inserts_->treatments.Rows(), inserts_->payments.Rows(),
                        inserts_->invoices.Rows(),   inserts_->diary.Rows()};
}

}  // namespace mirolet::practice
