// A long day: both tools against one server for a set time (MIROLET_SOAK_MINUTES, 10 by
// default), driven as staff would, while another user keeps changing, deleting and adding
// appointments. At the end: every edit reached the database or was reported, memory stayed
// flat after the first minutes, and the server holds nothing of the day's connections.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "diarystats/main.h"
#include "insurance/main.h"
#include "journal.h"
#include "mkpractice/generator.h"
#include "mkpractice/schema.h"
#include "other_user.h"
#include "server_watch.h"
#include "staff.h"
#include "support/box_catcher.h"
#include "support/grid_input.h"
#include "support/test_database.h"

using namespace mirolet;

namespace {

// atof gives 0 for text that is not a number, so that, zero and negative values all fall back to
// 10. Fractions work: 0.5 is a day of thirty seconds.
double Minutes() {
  const char* text = std::getenv("MIROLET_SOAK_MINUTES");
  const double minutes = text != nullptr ? std::atof(text) : 10.0;
  return minutes > 0 ? minutes : 10.0;
}

struct Sample {
  double minute;
  long residentKb;
  soak::ServerUse server;
  qsizetype widgets;  // every widget the process holds, for telling a leak of windows apart
};

// Bytes the allocator has handed out and not had back: a leak grows it, fragmentation does not.
long HeapKb() {
  // Printed for the reader only; no check rests on it.
  return static_cast<long>(mallinfo2().uordblks / 1024);
}

qsizetype Widgets() {
  return QApplication::allWidgets().size();
}

}  // namespace

// The day runs in an inner block, so that the windows and the other user are gone before the
// server's leftovers are counted and the journal is compared.
TEST(Soak, ALongDayOfBothToolsAgainstOneBusyServer) {
  const double minutes = Minutes();
  mirolet::testing::TestDatabase office("soak");
  practice::CreatePracticeSchema(office.Admin());
  practice::PracticeOptions options;
  options.patients = 200;
  practice::FillPractice(office.Admin(), options);
  // Added after the practice is filled, so that the generated rows are not logged as changes of
  // the day.
  soak::AddChangeLog(office);
  // This connection stays open for the whole test; unless the watch leaves it out, the final count
  // of attachments could not be 0.
  const std::int64_t admin = soak::ConnectionId(office.Admin());
  soak::ServerWatch watch(office.Target(), admin);

  std::vector<Sample> samples;
  std::vector<soak::JournalEntry> journal;
  std::vector<std::string> problems;
  soak::OtherUserCounts other;
  long actions = 0, detailsOpened = 0;
  std::int64_t otherConnection = 0;
  {
    soak::OtherUser otherUser(office.Target());
    ASSERT_EQ(otherUser.Failure(), "");
    // Kept outside the block because Compare needs it after otherUser is gone.
    otherConnection = otherUser.Connection();
    auto payments = std::make_unique<insurance::TfrmMain>();
    insurance::frmMain = payments.get();
    auto diary = std::make_unique<diarystats::TfrmMain>();
    diarystats::frmMain = diary.get();
    payments->show();
    diary->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(payments.get()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(diary.get()));

    soak::Staff staff(*payments, *diary, otherUser, QString::fromStdString(office.Path()), 1);
    staff.LogInPayments();
    staff.LogInDiary();
    QElapsedTimer clock;
    clock.start();
    // The time is tested between actions, so one already under way is finished and the day can run
    // slightly over.
    const qint64 end = static_cast<qint64>(minutes * 60'000);
    qint64 nextSample = 0;
    while (clock.elapsed() < end) {
      if (clock.elapsed() >= nextSample) {
        samples.push_back({clock.elapsed() / 60000.0, soak::ResidentKb(), watch.Now(), Widgets()});
        const Sample& s = samples.back();
        std::printf(
            "%5.1f min: %ld kB resident, %ld kB heap, %lld widgets; %ld actions, %zu journal "
            "entries; server: "
            "%ld "
            "attachments, %ld statements, %ld transactions\n",
            s.minute, s.residentKb, HeapKb(), static_cast<long long>(s.widgets), staff.Actions(),
            staff.Journal().size(), s.server.attachments, s.server.statements,
            s.server.transactions);
        std::fflush(stdout);
        // The next time moves on by a fixed step, not from the present. After an action that lasts
        // from second 14 to second 50, the samples due at 15, 30 and 45 are taken one per action
        // until the schedule has caught up.
        nextSample += minutes > 2 ? 15'000 : 5'000;
      }
      staff.Act();
      if (!otherUser.Failure().empty()) break;
    }
    // Taken while both tools are still open, so that the end figure is comparable with the earlier
    // ones.
    samples.push_back({clock.elapsed() / 60000.0, soak::ResidentKb(), watch.Now(), Widgets()});
    EXPECT_EQ(otherUser.Failure(), "") << "the other user's connection failed";
    // Stopped before the tools close: its counts are final and its last change is over before the
    // journal is compared.
    other = otherUser.Stop();
    journal = staff.Journal();
    problems = staff.Problems();
    actions = staff.Actions();
    detailsOpened = staff.DetailsOpened();

    // The day ends: both tools closed as staff close them (the diary tool asks first).
    {
      // Has to exist before the first close(), since the question comes up during closing.
      test::BoxCatcher yes(QStringLiteral("Yes"));
      payments->close();
      diary->close();
      test::ProcessUntil([&] { return !payments->isVisible() && !diary->isVisible(); });
      for (const test::MessageBoxSeen& box : yes.Seen())
        if (box.text != "Close this program?")
          problems.push_back("closing: " + box.text.toStdString());
      if (payments->isVisible() || diary->isVisible()) problems.push_back("a tool did not close");
    }
    payments.reset();
    diary.reset();
  }
  // Both tools are destroyed and the other user's thread is joined by now. Only the watcher and
  // the admin connection should remain, and neither is counted, hence the zeros expected below.
  const soak::ServerUse left = watch.Now();
  const soak::JournalCounts counts = soak::Compare(journal, office, otherConnection);

  // Memory after the first minutes (a third of the day): flat to within a twentieth and 2 MB.
  const auto warm = std::find_if(samples.begin(), samples.end(),
                                 [&](const Sample& s) { return s.minute >= minutes / 3; });
  // In a ten-minute day this is the first sample at or after 3.33 minutes. A day broken off before
  // then has no such sample and falls back to the first one.
  long warmKb = warm != samples.end() ? warm->residentKb : samples.front().residentKb;
  // The highest sample up to half of the day becomes the base, so that one low reading does not
  // make the limit too tight.
  for (auto s = warm; s != samples.end() && s->minute < minutes / 2; ++s)
    warmKb = std::max(warmKb, s->residentKb);
  const long endKb = samples.back().residentKb;

  std::ostringstream report;
  report << "day: " << minutes << " min, " << actions << " actions, " << detailsOpened
         << " details windows\n"
         << "journal: " << counts.edits << " edits, " << counts.deletes << " deletes, "
         << counts.reported << " reported to the user, lost: " << counts.lost
         << ", committed though reported: " << counts.phantom << "\n"
         << "other user: " << other.changes << " changes, " << other.deletes << " deletes, "
         << other.inserts << " inserts, " << other.conflicts << " refused by a lock\n"
         << "memory: " << samples.front().residentKb << " kB at the start, " << warmKb
         << " kB after the first minutes, " << endKb << " kB at the end; widgets "
         << samples.front().widgets << " at the start, " << samples.back().widgets
         << " at the end\n"
         << "left on the server: " << left.attachments << " attachments, " << left.statements
         << " statements, " << left.transactions << " transactions\n";
  // Equal messages are counted together, so a conflict met many times takes one line of the
  // report.
  std::map<std::string, int> said;
  for (const soak::JournalEntry& e : journal)
    if (e.reported) ++said[e.message];
  for (const auto& [message, times] : said)
    report << "  reported " << times << "x: " << message << "\n";
  for (const std::string& p : problems) report << "problem: " << p << "\n";
  for (const std::string& p : counts.problems) report << "journal: " << p << "\n";
  std::printf("%s", report.str().c_str());
  // Written before the checks, so the report is there for a failed day too.
  if (const char* file = std::getenv("MIROLET_SOAK_REPORT")) std::ofstream(file) << report.str();

  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(counts.lost, 0);
  EXPECT_EQ(counts.phantom, 0);
  // A day without a single edit would pass the checks for lost and phantom changes without testing
  // anything.
  EXPECT_GT(counts.edits, 0);
  // With a base of 300,000 kB the limit is 300,000 + 15,000 + 2,048 = 317,048 kB. The fixed 2 MB
  // keeps a small base from failing on ordinary variation.
  EXPECT_LE(endKb, warmKb + warmKb / 20 + 2048) << "memory grew after the first minutes";
  EXPECT_EQ(left.attachments, 0);
  EXPECT_EQ(left.statements, 0);
  EXPECT_EQ(left.transactions, 0);
}
