/*
 * Builds the drill-down for one company: a query with a row per patient account, a grid over it, a
 * switch that narrows the grid to accounts that do not balance, and a label with the counts. The
 * constructor only sets these up; Load() opens the query, counts, applies the starting filter and
 * sizes the window, so it has to run before exec(). The switch and the grid's column filter mirror
 * each other through UnbalancedOnlyClick and FilterChanged.
 */
#include "insurance/company_accounts_window.h"

#include <QAbstractItemModel>
#include <QHBoxLayout>
#include <QTableView>

#include "common/guard.h"
#include "common/practice_name.h"
#include "drilldown/account_ledger_window.h"
#include "grid/grid_proxy.h"
#include "insurance/payments_summary.h"

namespace mirolet::insurance {

namespace {
// The text the "Balanced" column shows for an account that does not balance.
const QString kNotBalanced = QStringLiteral("No");
}  // namespace

// Accounts is built from the parameters because database_ and transaction_ are declared after it
// and are not bound yet at that point. Both are held by reference for the ledger window, so they
// must outlive this one.
TfrmCompanyAccounts::TfrmCompanyAccounts(data::Database& database, data::Transaction& transaction,
                                         const CompanyRow& company, const QString& shownName,
                                         const grid::GridStyleSheet& styleSheet, QWidget* parent)
    : DrilldownWindow(styleSheet, parent),
      Accounts(database, transaction, "Accounts"),
      database_(database),
      transaction_(transaction) {
  setObjectName("frmCompanyAccounts");
  cxGrid1->SetReportSource(common::PracticeNameOf(database));
  setWindowTitle(company.name ? "Company Accounts - " + shownName
                              : QString("Company Accounts - patients whose company number has "
                                        "no company record"));
  UnbalancedOnly = new QCheckBox("only accounts that do not balance", Panel1);
  UnbalancedOnly->setObjectName("UnbalancedOnly");
  UnbalancedOnly->setChecked(true);
  CountLabel = new QLabel(Panel1);
  CountLabel->setObjectName("CountLabel");
  Band()->addWidget(UnbalancedOnly);
  Band()->addWidget(CountLabel, 1);

  DefineCompanyAccounts(Accounts, company);
  // The summary's own row rule, so an account is judged as its company is. It has to be in place
  // before Load() opens the query.
  Accounts.OnCalcFields = CalculatePaymentsRow;
  using grid::ColumnKind;
  cxGrid1->SetColumns({
      {.name = "AccountsACCOUNT", .fieldName = "ACCOUNT", .kind = ColumnKind::Number},
      {.name = "AccountsFIRST", .fieldName = "FIRST"},
      {.name = "AccountsSURNAME", .fieldName = "SURNAME"},
      {.name = "AccountsNUMTREAT", .fieldName = "NUMTREAT", .kind = ColumnKind::Number},
      {.name = "AccountsTOTALTREAT", .fieldName = "TOTALTREAT", .kind = ColumnKind::Money},
      {.name = "AccountsPAYCOUNT", .fieldName = "PAYCOUNT", .kind = ColumnKind::Number},
      {.name = "AccountsTOTALPAY", .fieldName = "TOTALPAY", .kind = ColumnKind::Money},
      {.name = "AccountsIsBalanced", .fieldName = "IsBalanced", .kind = ColumnKind::CheckBox},
      {.name = "AccountsBalance", .fieldName = "Balance", .kind = ColumnKind::Money},
  });
  cxGrid1->SetFooter({
      {.fieldName = "ACCOUNT", .kind = grid::SummaryKind::Count, .format = "Count = 0"},
      {.fieldName = "NUMTREAT", .kind = grid::SummaryKind::Sum, .format = "Total = 0"},
      {.fieldName = "TOTALTREAT", .kind = grid::SummaryKind::Sum, .format = "Total = £0.00"},
      {.fieldName = "PAYCOUNT", .kind = grid::SummaryKind::Sum, .format = "Total = 0"},
      {.fieldName = "TOTALPAY", .kind = grid::SummaryKind::Sum, .format = "Total = £0.00"},
      {.fieldName = "Balance", .kind = grid::SummaryKind::Sum, .format = "Balance = £0.00"},
  });
  cxGrid1->SetReadTexts(
      {"the accounts", "Reading the accounts was stopped; no figures are shown."});
  cxGrid1->SetDataSet(&Accounts);
  cxGrid1->OnActivate = common::GuardedHandler([this] { ShowAccountLedger(); });
  common::ConnectGuarded(UnbalancedOnly, &QCheckBox::toggled, this,
                         [this] { UnbalancedOnlyClick(); });
  // The switch follows the filter the user sets in the "Balanced" header as well.
  if (auto* proxy = qobject_cast<grid::GridProxy*>(cxGrid1->View()->model()))
    common::ConnectGuarded(proxy, &grid::GridProxy::FiltersChanged, this,
                           [this] { FilterChanged(); });
}

int TfrmCompanyAccounts::BalancedColumn() const {
  return cxGrid1->ColumnIndex("AccountsIsBalanced");
}

// Counts over the query's rows, not the grid's, so the label describes the whole company whatever
// filter is set. With 12 accounts of which 3 have IsBalanced false it reads "3 of the company's 12
// accounts do not balance."; a value that holds no bool is not counted.
void TfrmCompanyAccounts::Load() {
  Accounts.Open();
  int unbalanced = 0;
  const data::Field& balanced = Accounts.FieldByName("IsBalanced");
  for (std::size_t row = 0; row < Accounts.RecordCount(); ++row) {
    const data::Value value = balanced.ValueAt(row);
    if (const bool* yes = std::get_if<bool>(&value); yes != nullptr && !*yes) ++unbalanced;
  }
  const int all = static_cast<int>(Accounts.RecordCount());
  if (unbalanced == 0)
    CountLabel->setText(all == 0 ? QString("The company has no accounts.")
                                 : QString("All %1 accounts of the company balance.").arg(all));
  else
    CountLabel->setText(
        QString("%1 of the company's %2 accounts do not balance.").arg(unbalanced).arg(all));
  // Called directly: the switch was checked before its signal was connected, so no toggled signal
  // has put the starting filter on the grid.
  UnbalancedOnlyClick();
  FitToRows();
}

void TfrmCompanyAccounts::UnbalancedOnlyClick() {
  const bool only = UnbalancedOnly->isChecked();
  // Acts only when filter and switch disagree. A missing filter compares unequal to "No", so with
  // the switch off a "Yes" filter set in the header is left alone.
  if ((cxGrid1->ColumnFilter(BalancedColumn()) == kNotBalanced) != only)
    cxGrid1->SetColumnFilter(BalancedColumn(),
                             only ? std::optional<QString>(kNotBalanced) : std::nullopt);
}

void TfrmCompanyAccounts::FilterChanged() {
  // Without the blocker, setChecked could emit toggled and run UnbalancedOnlyClick in the middle
  // of the grid's own filter change.
  const QSignalBlocker quiet(UnbalancedOnly);
  UnbalancedOnly->setChecked(cxGrid1->ColumnFilter(BalancedColumn()) == kNotBalanced);
}

void TfrmCompanyAccounts::ShowAccountLedger() {
  // An activation before Load(), or for a company without accounts, has no row to take an account
  // number from.
  if (!Accounts.Active() || Accounts.IsEmpty()) return;
  const std::int32_t account = Accounts.FieldByName("ACCOUNT").AsInteger();
  drilldown::TfrmAccountLedger ledger(database_, transaction_, account, cxGrid1->StyleSheet(),
                                      this);
  ledger.Load();
  ledger.exec();
}

}  // namespace mirolet::insurance
