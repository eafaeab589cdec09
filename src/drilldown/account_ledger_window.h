#pragma once
// The account ledger: one account's invoice numbers with their treatments and payments, and
// the account's invoices beside them. Modal and read-only; it reads in the transaction of the
// window it was opened from, so its figures agree with the row clicked there, and it never
// commits or ends that transaction.

#include <QLabel>

#include <cstdint>

#include "data/database.h"
#include "data/query.h"
#include "data/transaction.h"
#include "drilldown/drilldown_window.h"

namespace mirolet::drilldown {

class TfrmAccountLedger : public DrilldownWindow {
  Q_OBJECT

 public:
  // `transaction` must be active: the window reads in it and leaves it as it was.
  TfrmAccountLedger(data::Database& database, data::Transaction& transaction, std::int32_t account,
                    const grid::GridStyleSheet& styleSheet, QWidget* parent = nullptr);

  // Reads the account; then the caption and the band say whose ledger it is.
  void Load();

  QLabel* InvoicesLabel;
  data::Query AccountHeading;
  data::Query Ledger;

 private:
  std::int32_t account_;
};

}  // namespace mirolet::drilldown
