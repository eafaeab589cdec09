/*
 * Builds a practice database with a fixed set of patients and appointments, and reads single
 * appointments back from it. Start dates are stored relative to the server's current_date, so an
 * appointment is past, today's or future whatever day the tests run. The read-back uses a
 * connection and transaction of its own, so it shows what has been committed and not what a window
 * still holds open.
 */
#include "diary_fixture.h"

#include "data/query.h"
#include "data/transaction.h"
#include "mkpractice/schema.h"

namespace mirolet::test {

std::unique_ptr<mirolet::testing::TestDatabase> MakeDiaryPractice(const std::string& prefix) {
  auto practice = std::make_unique<mirolet::testing::TestDatabase>(prefix);
  practice::CreatePracticeSchema(practice->Admin());
  // Activity 4 alone lies after current_date, so a count up to and including today gives 3 for
  // account 301 and 1 for account 302.
  for (const char* sql : {
           "insert into PATPER (ACCNUMBER, FIRST, SURNAME) values (301, 'Ann', 'Smith')",
           "insert into PATPER (ACCNUMBER, FIRST, SURNAME) values (302, 'Bob', 'Jones')",
           "insert into DIARYTWO (ACTIVITYID, ACCOUNT, STARTDATE, STARTTIME, ENDTIME, SUBJECT) "
           "values (1, 301, current_date - 10, '09:00', '09:30', 'Check-up')",
           "insert into DIARYTWO (ACTIVITYID, ACCOUNT, STARTDATE, STARTTIME, ENDTIME, SUBJECT) "
           "values (2, 301, current_date - 5, '10:00', '10:30', 'Filling')",
           "insert into DIARYTWO (ACTIVITYID, ACCOUNT, STARTDATE, STARTTIME, ENDTIME, SUBJECT) "
           "values (3, 301, current_date - 1, '11:00', '11:30', 'Review')",
           "insert into DIARYTWO (ACTIVITYID, ACCOUNT, STARTDATE, STARTTIME, ENDTIME, SUBJECT) "
           "values (4, 301, current_date + 7, '12:00', '12:30', 'Future')",
           "insert into DIARYTWO (ACTIVITYID, ACCOUNT, STARTDATE, STARTTIME, ENDTIME, SUBJECT) "
           "values (5, 302, current_date, '13:00', '13:30', 'Today')",
           "insert into PATTREAT (TREATID, ACCNUMBER, CHARGE, INVNUMBER) values (1, 301, 10, 1)",
       })
    practice->Execute(sql);
  return practice;
}

std::string StoredSubject(mirolet::testing::TestDatabase& practice, int activityId) {
  auto db = practice.Connect();
  // Connection, transaction and query are declared in this order so that they are destroyed in
  // reverse, the query first and the connection last.
  data::Transaction transaction(*db);
  data::Query query(*db, transaction, "Check");
  query.SetSQL("select SUBJECT from DIARYTWO where ACTIVITYID = :id");
  query.ParamByName("id").SetInteger(activityId);
  query.Open();
  return query.IsEmpty() ? "(gone)" : query.Fields(0).AsString();
}

}  // namespace mirolet::test
