/*
 * Creates and fills the database the fault tests run against, and supplies what they need around a
 * server loss. MakeFaultPractice comes first, as LoginTo and StoredText both take the practice it
 * returns. It and StoredText connect to the server, so they need it running, while
 * IsConnectionLostText and LossName work on their argument alone.
 */
#include "fault_practice.h"

#include "data/database.h"
#include "data/query.h"
#include "data/transaction.h"
#include "mkpractice/schema.h"

namespace mirolet::test {

std::unique_ptr<testing::ServerDatabase> MakeFaultPractice(testing::FaultServer& server,
                                                           const std::string& prefix) {
  auto practice = std::make_unique<testing::ServerDatabase>(server, prefix);
  practice::CreatePracticeSchema(*practice->Connect());
  // Parents go in first: companies, then their patients, then rows that name an account. Dates
  // count from the server's current_date, so appointments 1 to 3 are past and 4 is today on
  // whatever day the tests run. Charge and payment on invoice 100 are both 10, which cancel out.
  for (const char* sql : {
           "insert into HEALTHCO (COMNUMBER, NAME) values (1, 'Alpha Health')",
           "insert into HEALTHCO (COMNUMBER, NAME) values (2, 'Beta Care')",
           "insert into PATPER (ACCNUMBER, COMNUMBER, FIRST, SURNAME) values "
           "(301, 1, 'Ann', 'Smith')",
           "insert into PATPER (ACCNUMBER, COMNUMBER, FIRST, SURNAME) values "
           "(302, 2, 'Bob', 'Jones')",
           "insert into DIARYTWO (ACTIVITYID, ACCOUNT, STARTDATE, STARTTIME, ENDTIME, SUBJECT) "
           "values (1, 301, current_date - 10, '09:00', '09:30', 'Check-up')",
           "insert into DIARYTWO (ACTIVITYID, ACCOUNT, STARTDATE, STARTTIME, ENDTIME, SUBJECT) "
           "values (2, 301, current_date - 5, '10:00', '10:30', 'Filling')",
           "insert into DIARYTWO (ACTIVITYID, ACCOUNT, STARTDATE, STARTTIME, ENDTIME, SUBJECT) "
           "values (3, 301, current_date - 1, '11:00', '11:30', 'Review')",
           "insert into DIARYTWO (ACTIVITYID, ACCOUNT, STARTDATE, STARTTIME, ENDTIME, SUBJECT) "
           "values (4, 302, current_date, '13:00', '13:30', 'Today')",
           "insert into PATTREAT (TREATID, ACCNUMBER, CHARGE, INVNUMBER) values (1, 301, 10, 100)",
           "insert into PAYMENT (PAYMENTID, ACCNUMBER, PAYAMOUNT, INVNUMBER) values "
           "(1, 301, 10.00, 100)",
       })
    practice->Execute(sql);
  return practice;
}

LoginInput LoginTo(const testing::FaultServer& server, const testing::ServerDatabase& practice) {
  // User and password keep LoginInput's own defaults.
  LoginInput input;
  input.server = QStringLiteral("localhost/%1").arg(server.Port());
  input.practice = QString::fromStdString(practice.Path());
  return input;
}

// `column` is pasted into the statement, since a parameter can stand for a value but not for a
// column name; pass a fixed name only.
std::string StoredText(const testing::ServerDatabase& practice, const char* column,
                       int activityId) {
  auto db = practice.Connect();
  // A new transaction sees committed work only, so an edit the program has not committed still
  // reads as the old value.
  data::Transaction transaction(*db);
  data::Query query(*db, transaction, "Check");
  query.SetSQL(std::string("select ") + column + " from DIARYTWO where ACTIVITYID = :id");
  query.ParamByName("id").SetInteger(activityId);
  query.Open();
  return query.IsEmpty() ? "(gone)" : query.Fields(0).AsString();
}

// A raw phrase anywhere, in any case, outweighs the right opening: "The connection to the practice
// server was lost; connection shutdown" gives false.
bool IsConnectionLostText(const QString& text) {
  // The client library's own words never reach the user on their own.
  for (const char* raw :
       {"Error reading data from the connection", "Error writing data to the connection",
        "connection shutdown", "connection lost to database", "request synchronization error"})
    if (text.contains(QLatin1String(raw), Qt::CaseInsensitive)) return false;
  return text.startsWith("The connection to the practice server was lost;");
}

void LoseServer(testing::FaultServer& server, Loss loss) {
  if (loss == Loss::Stop)
    server.Stop();
  else
    server.Kill();
}

// The result serves as a googletest parameter name, so it must stay alphanumeric and differ for
// each Loss.
std::string LossName(Loss loss) {
  return loss == Loss::Stop ? "Stop" : "Crash";
}

}  // namespace mirolet::test
