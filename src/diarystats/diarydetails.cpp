#include "diarystats/diarydetails.h"

#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

#include "chart/chart_offer.h"
#include "common/banded_column.h"
#include "common/error_display.h"
#include "common/fonts.h"
#include "common/frame_fit.h"
#include "common/guard.h"
#include "common/inform_and_confirm.h"
#include "common/practice_name.h"
#include "common/program_message_box.h"
#include "data/error.h"

namespace mirolet::diarystats {

using data::FieldType;

const char* const kPatApptsSql =
    "select ACCOUNT, ACTIVITYID, ENDTIME, STARTDATE, STARTTIME, SUBJECT from DIARYTWO where "
    "account = :acc";

const char* const kDiaryModifySql =
    "update DIARYTWO\n"
    "set\n"
    "  ENDTIME = :ENDTIME,\n"
    "  STARTDATE = :STARTDATE,\n"
    "  STARTTIME = :STARTTIME,\n"
    "  SUBJECT = :SUBJECT\n"
    "where\n"
    "  ACTIVITYID = :OLD_ACTIVITYID";

const char* const kDiaryInsertSql =
    "insert into DIARYTWO\n"
    "  (ENDTIME, STARTDATE, STARTTIME, SUBJECT)\n"
    "values\n"
    "  (:ENDTIME, :STARTDATE, :STARTTIME, :SUBJECT)";

const char* const kDiaryDeleteSql =
    "delete from DIARYTWO\n"
    "where\n"
    "  ACTIVITYID = :OLD_ACTIVITYID";

const char* const kDiaryRefreshSql =
    "Select \n"
    "  ACTIVITYID,\n  RESOURCEID,\n  ACCOUNT,\n  RESOURCEDATE,\n  SUBJECT,\n  LOCATION,\n"
    "  STARTDATE,\n  ENDDATE,\n  STARTTIME,\n  ENDTIME,\n  DUEDATE,\n  PRIVATE,\n"
    "  CREATEDBY,\n  CREATEDON,\n  PERCENTCOMPLETE,\n  STATUS,\n  ACTIVITYTYPENAME,\n"
    "  CONTACT,\n  BACKCOLOUR,\n  FONTCOLOUR,\n  FONTSTYLE,\n  PRIORITY,\n  NOTES,\n"
    "  ICONINDEX,\n  ITEMKIND,\n  ALARMFILENAME,\n  ALARMSET,\n  DONE,\n  ALARMMSG,\n"
    "  ALARMLEADINDEX,\n  REMINDER,\n  REMINDERTIME,\n  REMINDERDATE,\n  SHOWTIMEAS,\n"
    "  CATEGORY,\n  ALLDAY,\n  FONTSIZE,\n  ALTEREDON,\n  TIMESALTERED\n"
    "from DIARYTWO \n"
    "where\n"
    "  ACTIVITYID = :ACTIVITYID";

namespace {

// The row's values put on the clipboard, and the lines that show them and say so.
QString KeptOnTheClipboard(const QString& row) {
  QGuiApplication::clipboard()->setText(row);
  return "\n\n" + row + "\n\nThese values have been copied to the clipboard.";
}

// A failed post or delete as the user is told of it: an appointment that another user deleted
// after the list was read, or one whose number another appointment shares, is said in the
// window's own words.
QString ErrorText(const std::exception& error) {
  if (dynamic_cast<const data::CommitUnconfirmed*>(&error) != nullptr)
    return "The server did not confirm the save; check this appointment after logging in again.";
  if (const auto* shared = dynamic_cast<const data::RowNotUnique*>(&error)) {
    if (shared->Attempted() == data::RowNotUnique::Action::Delete)
      return "This appointment shares its number with another appointment; nothing was deleted.";
    return "This appointment shares its number with another appointment; nothing was changed. "
           "Cancel the edit.";
  }
  if (const auto* gone = dynamic_cast<const data::RowNotFound*>(&error)) {
    if (gone->Attempted() == data::RowNotFound::Action::Delete)
      return "This appointment had already been deleted by another user.";
    return "This appointment was deleted by another user; the change was not saved. Cancel the "
           "edit.";
  }
  return QString::fromUtf8(error.what());
}

}  // namespace

// The data source's notifications: another row current, a value of the current row changed.
class TfrmDiaryDetails::ApptsSourceLink : public data::DataLink {
 public:
  explicit ApptsSourceLink(TfrmDiaryDetails& form) : form_(form) {}
  void DataSetChanged() override { form_.ApptsSourceDataChange(); }
  void RecordChanged(const data::Field*) override { form_.ApptsSourceDataChange(); }
  void CurrentChanged() override { form_.ApptsSourceDataChange(); }

 private:
  TfrmDiaryDetails& form_;
};

TfrmDiaryDetails::TfrmDiaryDetails(data::Database& database, const grid::GridStyleSheet& styleSheet,
                                   QWidget* parent)
    : QDialog(parent),
      PatTrans(database, {.isolation = data::Isolation::ReadCommitted,
                          .recordVersion = data::RecordVersion::LastCommitted,
                          .lockWait = data::LockWait::NoWait,
                          .autoStart = false}),
      PatAppts(database, PatTrans, "PatAppts"),
      database_(database),
      ApptsSource(std::make_unique<ApptsSourceLink>(*this)) {
  setObjectName("frmDiaryDetails");
  setWindowTitle("Diary Details");
  setFont(common::ClassicFont());
  setSizeGripEnabled(true);
  new common::FrameFit(
      *this, {.size = QSize(773, 395), .topLeft = std::nullopt});  // centred whenever shown

  const common::BandedColumn column = common::MakeBandedColumn(*this);
  QVBoxLayout* layout = column.layout;
  Panel1 = column.band;

  PatAppts.SetSQL(kPatApptsSql);
  PatAppts.AddField({.name = "ACCOUNT", .type = FieldType::Integer});
  PatAppts.AddField({.name = "ACTIVITYID", .type = FieldType::Integer, .required = true});
  PatAppts.AddField({.name = "ENDTIME", .size = 16});
  PatAppts.AddField({.name = "STARTDATE", .type = FieldType::Date});
  PatAppts.AddField({.name = "STARTTIME", .size = 16});
  PatAppts.AddField({.name = "SUBJECT", .size = 257});
  PatUpdate = {kDiaryModifySql, kDiaryInsertSql, kDiaryDeleteSql, kDiaryRefreshSql};
  PatAppts.UpdateObject = &PatUpdate;
  PatAppts.BeforeOpen = [this](data::Query&) { PatApptsBeforeOpen(); };
  PatAppts.AfterOpen = [this](data::Query&) { PatApptsAfterOpen(); };
  PatAppts.AfterPost = [this](data::Query&) { PatApptsAfterPost(); };
  PatAppts.AfterDelete = [this](data::Query&) { PatApptsAfterPost(); };
  PatAppts.AddLink(ApptsSource.get());

  cxGrid1 = new grid::DataGrid(this);
  cxGrid1->setObjectName("cxGrid1");
  cxGrid1->View()->setAccessibleName("Diary appointments");
  cxGrid1->SetStyleSheet(styleSheet);
  cxGrid1->SetColumns({
      {.name = "cxGrid1DBTableView1STARTDATE",
       .fieldName = "STARTDATE",
       .caption = "Date",
       .kind = grid::ColumnKind::Date},
      {.name = "cxGrid1DBTableView1STARTTIME", .fieldName = "STARTTIME", .caption = "Start"},
      {.name = "cxGrid1DBTableView1ENDTIME",
       .fieldName = "ENDTIME",
       .caption = "Finish",
       .width = 116},
      {.name = "cxGrid1DBTableView1SUBJECT",
       .fieldName = "SUBJECT",
       .caption = "Subject",
       .width = 460},
  });
  cxGrid1->SetEditable(true);
  cxGrid1->SetReadTexts(
      {"the appointments", "Reading the appointments was stopped; none are shown."});
  cxGrid1->SetNavigatorVisible(true);
  cxGrid1->SetDataSet(&PatAppts);
  cxGrid1->SetReportSource(common::PracticeNameOf(database));
  cxGrid1->OnError = [](const std::exception& e) { common::ShowDefaultError(ErrorText(e)); };
  cxGrid1->ConfirmDelete = [] { return common::AskConfirmation("Delete record?"); };
  chart::OfferChart(*cxGrid1);
  layout->addWidget(cxGrid1, 1);
}

TfrmDiaryDetails::~TfrmDiaryDetails() {
  PatAppts.RemoveLink(ApptsSource.get());
}

void TfrmDiaryDetails::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The show event comes before the window is on the screen: the list is read once it is up
  // and active, so that an error box stands over it.
  activatePending_ = true;
}

void TfrmDiaryDetails::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() != QEvent::ActivationChange || !isActiveWindow() || !activatePending_) return;
  activatePending_ = false;
  common::Guarded([this] { FormActivate(); });
}

void TfrmDiaryDetails::OpenUnderGuard() {
  common::GuardedInformation([this] { PatAppts.Open(); });
  // After the relocation the remembered row is the one then current (0 when there is none).
  CurrentActivityID = PatAppts.FieldByName("ACTIVITYID").AsInteger();
}

void TfrmDiaryDetails::FormActivate() {
  const QScopedValueRollback reopening(reopening_, true);
  PatAppts.Close();
  PatAppts.Params(0).SetInteger(PatientAccount);
  OpenUnderGuard();
}

void TfrmDiaryDetails::PatApptsBeforeOpen() {
  if (!PatTrans.InTransaction()) PatTrans.StartTransaction();
}

void TfrmDiaryDetails::PatApptsAfterOpen() {
  PatAppts.Locate("activityid", CurrentActivityID);
}

void TfrmDiaryDetails::ApptsSourceDataChange() {
  // While a row is deleted or the list read again, the remembered row must stay the one
  // that was current before, so that the reopened list can find it.
  if (PatAppts.Deleting() || reopening_) return;
  CurrentActivityID = PatAppts.FieldByName("ACTIVITYID").AsInteger();
}

void TfrmDiaryDetails::PatApptsAfterPost() {
  // The commit closes the list first; the remembered row must survive that too.
  const QScopedValueRollback reopening(reopening_, true);
  if (PatTrans.InTransaction()) {
    // The row as saved, while the list still holds it: a commit that loses the connection
    // gives it back to the user.
    const QString row = cxGrid1->CurrentRowText();
    const bool deleting = PatAppts.Deleting();
    try {
      PatTrans.Commit();
    } catch (const data::Error& error) {
      if (!error.IsConnectionLost()) throw;
      ReportLostCommit(error, row, deleting);
    }
  }
  OpenUnderGuard();
}

void TfrmDiaryDetails::ReportLostCommit(const data::Error& error, const QString& row,
                                        bool deleting) {
  QString message;
  if (dynamic_cast<const data::CommitUnconfirmed*>(&error) != nullptr)
    message = deleting ? "The server did not confirm the delete; check this appointment after "
                         "logging in again."
                       : "The server did not confirm the save; check this appointment after "
                         "logging in again.";
  else
    message = deleting ? "The connection to the practice server was lost; the appointment was "
                         "not deleted."
                       : "The connection to the practice server was lost; the change was not "
                         "saved.";
  if (!row.isEmpty() && !deleting) message += KeptOnTheClipboard(row);
  throw std::runtime_error(message.toStdString());
}

void TfrmDiaryDetails::OfferUnsavedRow() {
  if (PatAppts.State() != data::DataSetState::Edit) return;
  if (PatAppts.Modified()) {
    common::ShowDefaultError(
        "The connection to the practice server was lost; this change was not saved:" +
        KeptOnTheClipboard(cxGrid1->CurrentRowText()));
  }
  PatAppts.Cancel();
}

bool TfrmDiaryDetails::FormClose() {
  try {
    // A typed change is saved, as moving to another row would: nothing is silently lost.
    cxGrid1->CommitPendingEdit();
    if (database_.Connected()) {
      PatAppts.CheckBrowseMode();
      if (PatTrans.InTransaction()) PatTrans.Commit();
    }
  } catch (const std::exception& e) {
    // While connected the window stays, so that the change can be saved; without a
    // connection nothing can be, and the window goes once the user has the values.
    if (database_.Connected() || PatAppts.State() != data::DataSetState::Edit) {
      common::ShowDefaultError(ErrorText(e));
      if (database_.Connected()) return false;
    }
  }
  if (!database_.Connected()) OfferUnsavedRow();
  return true;
}

void TfrmDiaryDetails::done(int result) {
  if (!FormClose()) return;
  QDialog::done(result);
}

}  // namespace mirolet::diarystats
