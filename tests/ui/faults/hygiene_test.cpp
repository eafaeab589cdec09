// A thousand rounds of loading and closing (a patient's diary opened and closed, the summary
// read again), with a new login every tenth round, as a long working day would have them: the
// server holds no more attachments, statements or transactions for the program afterwards than
// after the first rounds, and the program's memory stays flat. (A login costs most of its time
// in the settings writes; a hundred of them show a leak per login as clearly as a thousand.)
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPixmapCache>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <sstream>
#include <string>

#include "data/query.h"
#include "data/transaction.h"
#include "diarystats/diarydetails.h"
#include "diarystats/main.h"
#include "fault_practice.h"
#include "login/login.h"
#include "support/main_window_fixture.h"
#include "support/ui_test_support.h"

using namespace mirolet;
using diarystats::TfrmDiaryDetails;
using diarystats::TfrmMain;

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;  // the sanitizer's own bookkeeping grows the process
#else
constexpr bool kSanitized = false;
#endif

constexpr int kWarmUp = 50;
constexpr int kRounds = 1000;
constexpr int kRoundsPerLogin = 10;

// Resident memory of this process in kB (VmRSS).
long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// Answers the login dialog and closes the diary details window as soon as each is shown:
// a user who knows the way, without the helpers' polling.
class QuickUser : public QObject {
 public:
  explicit QuickUser(test::LoginInput login) : login_(std::move(login)) {
    qApp->installEventFilter(this);
  }
  ~QuickUser() override { qApp->removeEventFilter(this); }
  int Logins() const { return logins_; }
  int DiariesSeen() const { return diaries_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The login dialog is filled when shown; the details window reads its list when activated.
    if (auto* dialog = qobject_cast<login::TLog_In*>(watched);
        dialog && event->type() == QEvent::Show) {
      QTimer::singleShot(0, dialog, [this, dialog] {
        dialog->ComboBox1->setEditText(login_.server);
        dialog->ComboBox2->setEditText(login_.practice);
        dialog->ComboBox3->setCurrentIndex(0);
        dialog->Edit1->setText(login_.user);
        dialog->Edit2->setText(login_.password);
        ++logins_;
        dialog->BitBtn1->click();
      });
    } else if (auto* details = qobject_cast<TfrmDiaryDetails*>(watched);
               details && event->type() == QEvent::WindowActivate) {
      CloseOnceRead(details);
    }
    return false;
  }

 private:
  // The list is read on the activation, and a slow read lets posted work run while it waits:
  // the window is closed once its list is there.
  void CloseOnceRead(TfrmDiaryDetails* details) {
    QTimer::singleShot(0, details, [this, details] {
      if (!details->PatAppts.Active()) return CloseOnceRead(details);
      if (details->PatAppts.RecordCount() == 3) ++diaries_;
      details->close();
    });
  }

  test::LoginInput login_;
  int logins_ = 0;
  int diaries_ = 0;
};

// What the server holds for the program's connections, counted through its monitoring tables
// from a connection of the test's own.
struct ServerHandles {
  long attachments = 0;
  long statements = 0;
  long transactions = 0;
  bool operator==(const ServerHandles&) const = default;
};

void PrintTo(const ServerHandles& h, std::ostream* os) {
  *os << h.attachments << " attachments, " << h.statements << " statements, " << h.transactions
      << " transactions";
}

ServerHandles CountHandles(const mirolet::testing::ServerDatabase& practice) {
  auto db = practice.Connect();
  // The monitoring tables are a snapshot per transaction: a fresh one sees the present.
  data::Transaction transaction(*db);
  data::Query query(*db, transaction, "Monitor");
  query.SetSQL(
      "select "
      "(select count(*) from MON$ATTACHMENTS a where a.MON$ATTACHMENT_ID <> current_connection "
      "and a.MON$REMOTE_PROTOCOL is not null) as ATTACHMENTS, "
      "(select count(*) from MON$STATEMENTS s join MON$ATTACHMENTS a on a.MON$ATTACHMENT_ID = "
      "s.MON$ATTACHMENT_ID where a.MON$ATTACHMENT_ID <> current_connection and "
      "a.MON$REMOTE_PROTOCOL is not null) as STATEMENTS, "
      "(select count(*) from MON$TRANSACTIONS t join MON$ATTACHMENTS a on a.MON$ATTACHMENT_ID = "
      "t.MON$ATTACHMENT_ID where a.MON$ATTACHMENT_ID <> current_connection and "
      "a.MON$REMOTE_PROTOCOL is not null) as TRANSACTIONS "
      "from RDB$DATABASE");
  query.Open();
  return {query.Fields(0).AsInteger(), query.Fields(1).AsInteger(), query.Fields(2).AsInteger()};
}

class LongDay : public test::MainWindowTest<diarystats::TfrmMain, &diarystats::frmMain> {
 protected:
  void SetUp() override {
    practice_ = test::MakeFaultPractice(server_, "hygiene");
    MainWindowTest::SetUp();
  }

  // One round: now and then a login (which drops the connection before it), the summary
  // loads; a double click opens Ann Smith's diary, which is closed again, and the summary is
  // read again.
  void Round(int round) {
    if (round % kRoundsPerLogin == 0) window_->LogIn1->trigger();
    QTableView* view = window_->cxGrid1->View();
    for (int r = 0; r < view->model()->rowCount(); ++r) {
      if (view->model()->index(r, 0).data().toString() != "301") continue;
      const QRect cell = view->visualRect(view->model()->index(r, 1));
      QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
      QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
      break;
    }
  }

  mirolet::testing::FaultServer server_;
  std::unique_ptr<mirolet::testing::ServerDatabase> practice_;
};

}  // namespace

TEST_F(LongDay, AThousandRoundsLeaveNothingBehindOnTheServerOrInMemory) {
  // The style's pixmap cache keeps a few entries for every window shown until it holds 10 MB:
  // bounded, but it would hide what this test looks for.
  QPixmapCache::setCacheLimit(512);
  QuickUser user(test::LoginTo(server_, *practice_));
  for (int i = 0; i < kWarmUp; ++i) Round(i);
  ASSERT_EQ(user.Logins(), kWarmUp / kRoundsPerLogin);
  ASSERT_EQ(user.DiariesSeen(), kWarmUp) << "each round opened the diary with its rows";
  const ServerHandles settled = CountHandles(*practice_);
  const long settledKb = ResidentKb();
  EXPECT_EQ(settled.attachments, 1) << "the program holds one connection";
  EXPECT_EQ(settled.transactions, 1) << "the summary's own";

  for (int i = 0; i < kRounds; ++i) Round(i);
  EXPECT_EQ(user.Logins(), (kWarmUp + kRounds) / kRoundsPerLogin);
  EXPECT_EQ(user.DiariesSeen(), kWarmUp + kRounds);
  EXPECT_EQ(window_->cxGrid1->RowCountShown(), 2);
  EXPECT_EQ(CountHandles(*practice_), settled);

  const long grownKb = ResidentKb() - settledKb;
  RecordProperty("ResidentGrowthKb", std::to_string(grownKb));
  // A sanitizer's own bookkeeping makes the process grow (its quarantine holds freed memory);
  // there the sanitizer itself checks for leaks. Generous elsewhere: a leak of a few
  // kilobytes a round would show as several megabytes.
  if (!kSanitized) {
    EXPECT_LT(grownKb, 4 * 1024) << "resident memory grew by " << grownKb << " kB";
  }
}
