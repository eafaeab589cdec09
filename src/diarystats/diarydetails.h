#pragma once
// The diary details window: one patient's appointments, edited and deleted in place. Every
// change is written and committed as soon as its row is posted, and the list is read again.

#include <QDialog>

#include <cstdint>

#include "data/database.h"
#include "data/query.h"
#include "data/transaction.h"
#include "grid/data_grid.h"
#include "grid/grid_style.h"

class QFrame;

namespace mirolet::diarystats {

// The statements of PatUpdate, exactly as the window sends them.
extern const char* const kDiaryModifySql;
extern const char* const kDiaryInsertSql;
extern const char* const kDiaryDeleteSql;
extern const char* const kDiaryRefreshSql;
extern const char* const kPatApptsSql;

class TfrmDiaryDetails : public QDialog {
  Q_OBJECT

 public:
  // Works on the main window's connection, in a transaction of its own, with the main
  // window's grid style sheet.
  TfrmDiaryDetails(data::Database& database, const grid::GridStyleSheet& styleSheet,
                   QWidget* parent = nullptr);
  ~TfrmDiaryDetails() override;

  // Components, by their design names (also their object names).
  QFrame* Panel1;              // the raised band across the top, as in the main windows
  grid::DataGrid* cxGrid1;     // the account's appointments, editable in place
  data::Transaction PatTrans;  // the list's own, committed after every save
  data::Query PatAppts;        // the account's appointments
  data::UpdateSql PatUpdate;   // the statements that write a row: modify, insert, delete, refresh

  std::int32_t PatientAccount = 0;
  std::int32_t CurrentActivityID = 0;

  // Event handlers, named after their components.
  void FormActivate();
  void PatApptsBeforeOpen();
  void PatApptsAfterOpen();
  void PatApptsAfterPost();
  void ApptsSourceDataChange();
  // Posts a changed row, then commits. False (and the error shown) keeps the window open.
  bool FormClose();

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void done(int result) override;

 private:
  class ApptsSourceLink;
  void OpenUnderGuard();

  // The connection was lost under the window: a row whose typed values were not saved is
  // shown to the user and put on the clipboard, then its edit is cancelled.
  void OfferUnsavedRow();
  // A commit after a post or delete that lost the connection, in the window's words, with the
  // row's values offered back.
  [[noreturn]] void ReportLostCommit(const data::Error& error, const QString& row, bool deleting);

  data::Database& database_;
  std::unique_ptr<ApptsSourceLink> ApptsSource;
  bool reopening_ = false;
  bool activatePending_ = false;  // shown, not yet activated since
};

}  // namespace mirolet::diarystats
