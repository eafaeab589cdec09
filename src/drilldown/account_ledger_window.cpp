/*
 * Shows one account's ledger rows in the shared drill-down grid, with the account's invoice
 * figures in the band above. The constructor defines two queries and gives the grid its columns,
 * footer and data set; Load then opens both queries, writes the caption and the label from
 * AccountHeading and sizes the window to the rows of Ledger. Both queries use the caller's
 * transaction, so Load must run while that is active, and before the window is shown.
 */
#include "drilldown/account_ledger_window.h"

#include <QHBoxLayout>
#include <QLocale>

#include "common/practice_name.h"
#include "drilldown/account_ledger.h"
#include "grid/text_codec.h"

namespace mirolet::drilldown {

namespace {

QString Text(const data::Field& field) {
  return grid::FieldText(field);
}

}  // namespace

TfrmAccountLedger::TfrmAccountLedger(data::Database& database, data::Transaction& transaction,
                                     std::int32_t account, const grid::GridStyleSheet& styleSheet,
                                     QWidget* parent)
    : DrilldownWindow(styleSheet, parent),
      AccountHeading(database, transaction, "AccountHeading"),
      Ledger(database, transaction, "Ledger"),
      account_(account) {
  setObjectName("frmAccountLedger");
  cxGrid1->SetReportSource(common::PracticeNameOf(database));
  setWindowTitle("Account Ledger");
  InvoicesLabel = new QLabel(Panel1);
  InvoicesLabel->setObjectName("InvoicesLabel");
  Band()->addWidget(InvoicesLabel, 1);

  DefineAccountHeading(AccountHeading, account);
  DefineAccountLedger(Ledger, account);
  Ledger.OnCalcFields = CalculateLedgerRow;
  using grid::ColumnKind;
  cxGrid1->SetColumns({
      {.name = "LedgerINVNUMBER", .fieldName = "INVNUMBER", .kind = ColumnKind::Number},
      {.name = "LedgerNUMTREAT", .fieldName = "NUMTREAT", .kind = ColumnKind::Number},
      {.name = "LedgerTOTALTREAT", .fieldName = "TOTALTREAT", .kind = ColumnKind::Money},
      {.name = "LedgerPAYCOUNT", .fieldName = "PAYCOUNT", .kind = ColumnKind::Number},
      {.name = "LedgerTOTALPAY", .fieldName = "TOTALPAY", .kind = ColumnKind::Money},
      {.name = "LedgerDifference", .fieldName = "Difference", .kind = ColumnKind::Money},
      {.name = "LedgerStatus", .fieldName = "Status"},
  });
  // Each summary's fieldName matches a column above, since FitToRows looks the footer texts up by
  // the columns' field names; Status has no summary.
  cxGrid1->SetFooter({
      {.fieldName = "INVNUMBER", .kind = grid::SummaryKind::Count, .format = "Count = 0"},
      {.fieldName = "NUMTREAT", .kind = grid::SummaryKind::Sum, .format = "Total = 0"},
      {.fieldName = "TOTALTREAT", .kind = grid::SummaryKind::Sum, .format = "Total = £0.00"},
      {.fieldName = "PAYCOUNT", .kind = grid::SummaryKind::Sum, .format = "Total = 0"},
      {.fieldName = "TOTALPAY", .kind = grid::SummaryKind::Sum, .format = "Total = £0.00"},
      {.fieldName = "Difference", .kind = grid::SummaryKind::Sum, .format = "Difference = £0.00"},
  });
  cxGrid1->SetReadTexts({"the ledger", "Reading the ledger was stopped; no figures are shown."});
  // Ledger is a member and is destroyed before the grid, a child widget that the base class
  // deletes; DataGrid's destructor allows for that order.
  cxGrid1->SetDataSet(&Ledger);
}

void TfrmAccountLedger::Load() {
  AccountHeading.Open();
  Ledger.Open();
  // trimmed() drops the blank between the two parts when one of them is empty; with both empty the
  // caption ends at the account number.
  QString name = (Text(AccountHeading.FieldByName("FIRST")) + ' ' +
                  Text(AccountHeading.FieldByName("SURNAME")))
                     .trimmed();
  const QString account = QString::number(account_);
  setWindowTitle(name.isEmpty() ? "Account Ledger - account " + account
                                : "Account Ledger - account " + account + ", " + name);
  // A null total is written as "none" and a total of zero as money, so the two stay apart on
  // screen.
  const data::Field& total = AccountHeading.FieldByName("TOTALINVOICE");
  const int invoices = AccountHeading.FieldByName("NUMINVOICE").AsInteger();
  // Invoices carry no invoice number to match the rows by: the account's totals stand beside
  // them, so that all three totals the diary statistics compare are on one screen.
  InvoicesLabel->setText(
      QString("Invoices of the account: %1, £ invoices: %2 (not matched to the rows below)")
          .arg(invoices)
          .arg(total.IsNull() ? QString("none")
                              : QLocale::system().toCurrencyString(total.AsFloat())));
  // Comes last, as it measures cells and footer texts that are there only once Ledger is open.
  FitToRows();
}

}  // namespace mirolet::drilldown
