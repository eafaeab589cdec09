#pragma once
// The accounts behind one company row of the payments summary, a row per patient account,
// the accounts that are furthest out first. Modal and read-only; it reads in the summary's
// transaction, so its figures agree with the row clicked, and never commits or ends it. A
// double click or Enter on an account opens that account's ledger.

#include <QCheckBox>
#include <QLabel>

#include "data/database.h"
#include "data/query.h"
#include "data/transaction.h"
#include "drilldown/drilldown_window.h"
#include "insurance/company_accounts.h"

namespace mirolet::insurance {

class TfrmCompanyAccounts : public drilldown::DrilldownWindow {
  Q_OBJECT

 public:
  // `transaction` must be active: the window reads in it and leaves it as it was.
  // `shownName` is the company's name as the summary shows it.
  TfrmCompanyAccounts(data::Database& database, data::Transaction& transaction,
                      const CompanyRow& company, const QString& shownName,
                      const grid::GridStyleSheet& styleSheet, QWidget* parent = nullptr);

  // Reads the company's accounts.
  void Load();

  QCheckBox* UnbalancedOnly;
  QLabel* CountLabel;
  data::Query Accounts;

  // Opens the ledger of the focused account.
  void ShowAccountLedger();

 private:
  void UnbalancedOnlyClick();
  void FilterChanged();
  int BalancedColumn() const;

  data::Database& database_;
  data::Transaction& transaction_;
};

}  // namespace mirolet::insurance
