/*
 * Starts or commits the summary's transaction only when its state calls for it, so a repeated call
 * does nothing, and puts the connection's state into the status line.
 */
#include "common/main_window_events.h"

#include "common/status_line.h"
#include "data/transaction.h"

namespace mirolet::common {

void StartSummaryTransaction(data::Transaction& transaction) {
  if (!transaction.InTransaction()) transaction.StartTransaction();
}

void CommitSummaryTransaction(data::Transaction& transaction) {
  if (transaction.InTransaction()) transaction.Commit();
}

void ShowConnectedTo(StatusLine& status, const QString& database) {
  status.setText("Connected to " + database);
}

void ShowDisconnected(StatusLine& status) {
  status.setText("Disconnected");
}

}  // namespace mirolet::common
