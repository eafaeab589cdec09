// The diary details window's cycle for one edited appointment, on an account with 5,000
// appointments: post (the modify statement), commit, reopen the list and find the row again,
// the grid following. Against the least the client library needs for the same work: the
// update, a commit and the select of the same rows fetched.
//
// usage: bench_diary_cycle --db /var/lib/mirolet/bench/realistic-diary.fdb [--repeat N]
// Adds the account's appointments to the database the first time.

#include <QApplication>

#include <string>

#include "application.h"
#include "bare_client.h"
#include "diarystats/diarydetails.h"
#include "grid/grid_style.h"
#include "mkpractice/schema.h"
#include "report.h"
#include "timing.h"
#include "window_login.h"

namespace mirolet::bench {
namespace {

constexpr int kAccount = 990001;  // above any account the generator gives
constexpr int kAppointments = 5000;

// Gives the account its appointments unless it has them already.
void EnsureAppointments(const Options& options) {
  BareClient client(options.Target(), options.user, options.password);
  client.Start();
  const std::string where = " from DIARYTWO where ACCOUNT = " + std::to_string(kAccount);
  const std::int64_t have = client.FetchInteger("select count(*)" + where);
  if (have != kAppointments) {
    client.ExecuteImmediate("delete" + where);
    client.ExecuteImmediate(
        "execute block as declare n integer = 0; begin while (n < " +
        std::to_string(kAppointments) +
        ") do begin insert into DIARYTWO (ACTIVITYID, ACCOUNT, STARTDATE, STARTTIME, ENDTIME, "
        "SUBJECT) values (next value for " +
        practice::kDiaryIdGenerator + ", " + std::to_string(kAccount) +
        ", dateadd(:n - 4000 day to current_date), '09:00', '09:30', 'Appointment ' || :n); n = "
        "n + 1; end end");
  }
  client.Commit();
}

void Settle() {
  QApplication::processEvents();
  QApplication::processEvents();
}

int Run(const Options& options) {
  EnsureAppointments(options);
  data::Database database;
  Attach(database, options);
  diarystats::TfrmDiaryDetails window(database, grid::GridTableViewStyleSheetDevExpress());
  window.PatientAccount = kAccount;
  window.show();
  window.activateWindow();  // the list is read once the window is active
  Settle();
  data::Query& list = window.PatAppts;
  list.MoveTo(kAppointments / 2);  // an appointment halfway down the list
  data::Field& subject = list.FieldByName("SUBJECT");
  const std::int32_t id = list.FieldByName("ACTIVITYID").AsInteger();

  BareClient bare(options.Target(), options.user, options.password);
  const std::string tpb = ReadCommittedTpb();
  bare.Start(tpb);
  const std::string select =
      "select ACCOUNT, ACTIVITYID, ENDTIME, STARTDATE, STARTTIME, SUBJECT "
      "from DIARYTWO where account = " +
      std::to_string(kAccount);
  int edits = 0;
  auto nextSubject = [&] { return "Check-up, edit " + std::to_string(++edits); };

  const Rounds rounds = RunRounds(
      options.repeat,
      [&] {
        list.Edit();
        subject.SetValue(nextSubject());
        return Seconds([&] {
          list.Post();  // AfterPost commits, reopens and finds the row again
          Settle();
        });
      },
      [&] {
        return Seconds([&] {
          bare.ExecuteImmediate(
              "update DIARYTWO set ENDTIME = '09:30', STARTDATE = "
              "current_date, STARTTIME = '09:00', SUBJECT = '" +
              nextSubject() + "' where ACTIVITYID = " + std::to_string(id));
          bare.Commit();
          bare.Start(tpb);
          bare.FetchAll(select);
        });
      });
  if (list.FieldByName("ACTIVITYID").AsInteger() != id)
    throw std::runtime_error("the edited appointment is not current after the cycle");
  bare.Commit();
  PrintRow(
      {"Diary details cycle (post, commit, reopen, find), " + std::to_string(list.RecordCount()) +
           " appointments, vs bare update + commit + select",
       FormatSeconds(rounds.Median(0)), FormatSeconds(rounds.Median(1)), rounds.Ratio(0, 1), 1.10});
  return 0;
}

}  // namespace
}  // namespace mirolet::bench

int main(int argc, char** argv) {
  return mirolet::bench::RunWithApplication(argc, argv, "bench_diary_cycle", mirolet::bench::Run);
}
