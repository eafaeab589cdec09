/*
 * Builds two grids on real tables and the helpers that let a test drive them and check the
 * outcome. Each constructor creates and fills its table through the test database, connects
 * separately, describes the query's fields, then sets up the grid's columns and attaches the
 * query. The diary opens its query itself, while the summary leaves it closed for the caller to
 * open. In the diary, a post or delete runs a chain: commit, reopen, relocate, with errors and
 * statements collected in vectors along the way. Stored values are read back over a further
 * connection, apart from the one the grid edits through.
 */
#include "grid_fixtures.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTableView>

#include "data/error.h"
#include "data/field.h"
#include "support/read_committed.h"

using namespace mirolet;
using namespace mirolet::grid;

namespace grid_test {

// The condition is tested before any event is processed, so one that already holds returns true
// with nothing run. It is also tested before the deadline, so a condition met by the last pass
// still counts.
bool ProcessUntil(const std::function<bool()>& condition) {
  QDeadlineTimer safety(20000);  // a hang guard, not a timing expectation
  while (!condition()) {
    if (safety.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

void Settle() {
  // Several passes, because work run from the queue may queue more work of its own.
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

namespace {

std::unique_ptr<data::Database> Connect(const mirolet::testing::TestDatabase& practice) {
  return practice.Connect();
}

}  // namespace

// ---- the summary ----------------------------------------------------------------------

std::vector<std::string> Summary::StandardRows() {
  // Each row has to start with its opening bracket, since the constructor drops that first
  // character to put the id in front.
  return {
      "('Alpha', 2, 10.0, 1, 10.00)",   // balanced
      "('Beta', 10, 25.5, 0, null)",    // nothing paid
      "('Gamma', 100, null, 0, null)",  // nothing at all: balanced
      "('Delta', 3, 5.0, 2, 7.50)",     // paid more
      "('Caf\xE9', 1, 1.0, 1, 1.00)",   // Windows-1252 text
  };
}

Summary::Summary(const std::vector<std::string>& rows) {
  practice.Execute(
      "create table COMPANY (ID integer not null primary key, NAME varchar(40), NUMTREAT integer,"
      " TOTALTREAT double precision, PAYCOUNT integer, TOTALPAY numeric(18,2))");
  int id = 0;
  // Ids count up from 1 in the order given, which the query's order by ID then keeps. For the
  // first standard row, substr(1) leaves "'Alpha', 2, 10.0, 1, 10.00)" and the statement ends in
  // "values (1, 'Alpha', 2, 10.0, 1, 10.00)".
  for (const std::string& row : rows)
    practice.Execute(
        "insert into COMPANY (ID, NAME, NUMTREAT, TOTALTREAT, PAYCOUNT, TOTALPAY) "
        "values (" +
        std::to_string(++id) + ", " + row.substr(1));
  db = Connect(practice);
  transaction = std::make_unique<data::Transaction>(*db);
  query = std::make_unique<data::Query>(*db, *transaction, "IBQuery1");
  query->SetSQL("select NAME, NUMTREAT, TOTALTREAT, TOTALPAY, PAYCOUNT from COMPANY order by ID");
  query->AddField({.name = "NAME", .size = 40, .displayLabel = "Health Company"});
  query->AddField(
      {.name = "NUMTREAT", .type = data::FieldType::Integer, .displayLabel = "# Treatments"});
  // The label's two bytes are the pound sign in UTF-8, unlike the row texts, which hold one
  // Windows-1252 byte for each character.
  query->AddField({.name = "TOTALTREAT",
                   .type = data::FieldType::Float,
                   .displayLabel = "\xC2\xA3 Treatments",
                   .currency = true});
  query->AddField({.name = "TOTALPAY",
                   .type = data::FieldType::BCD,
                   .size = 2,
                   .displayLabel = "\xC2\xA3 Payments",
                   .currency = true});
  query->AddField({.name = "PAYCOUNT", .type = data::FieldType::Integer});
  // The select list has neither this field nor Balance; OnCalcFields below fills both.
  query->AddField({.name = "IsBalanced", .type = data::FieldType::Boolean, .calculated = true});
  query->AddField(
      {.name = "Balance", .type = data::FieldType::Float, .calculated = true, .currency = true});
  // Balance is payments less treatments, so a positive figure means overpaid: Delta gives 7.50 -
  // 5.0 = 2.5 and is not balanced, Alpha gives 0 and is. The equality is exact, with no tolerance
  // for rounding.
  query->OnCalcFields = [](data::Query& q) {
    const double pay = q.FieldByName("TOTALPAY").AsFloat();
    const double treat = q.FieldByName("TOTALTREAT").AsFloat();
    q.FieldByName("IsBalanced").SetValue(pay == treat);
    q.FieldByName("Balance").SetValue(pay - treat);
  };

  grid.SetColumns({
      {.name = "cxGrid1DBTableView1NAME", .fieldName = "NAME", .width = 190},
      {.name = "cxGrid1DBTableView1NUMTREAT",
       .fieldName = "NUMTREAT",
       .width = 152,
       .kind = ColumnKind::Number},
      {.name = "cxGrid1DBTableView1TOTALTREAT",
       .fieldName = "TOTALTREAT",
       .width = 173,
       .kind = ColumnKind::Money},
      {.name = "cxGrid1DBTableView1DBColumn1",
       .fieldName = "PAYCOUNT",
       .caption = "# Payments",
       .width = 111,
       .kind = ColumnKind::Number},
      {.name = "cxGrid1DBTableView1TOTALPAY",
       .fieldName = "TOTALPAY",
       .width = 125,
       .kind = ColumnKind::Money},
      {.name = "cxGrid1DBTableView1DBColumn2",
       .fieldName = "IsBalanced",
       .caption = "Balanced",
       .width = 103,
       .kind = ColumnKind::CheckBox},
      {.name = "cxGrid1DBTableView1DBColumn3",
       .fieldName = "Balance",
       .caption = "Balance",
       .width = 85,
       .kind = ColumnKind::Money},
  });
  grid.SetFooter({
      {"NUMTREAT", SummaryKind::Count, "Count = 0"},
      {"TOTALTREAT", SummaryKind::Sum, "Total = \u00A30.00"},
      {"PAYCOUNT", SummaryKind::Count, "Count = 0"},
      {"TOTALPAY", SummaryKind::Sum, "Total = \u00A30.00"},
      {"Balance", SummaryKind::Sum, "Balance = \u00A30.00"},
  });
  grid.SetStyleSheet(GridTableViewStyleSheetDevExpress());
  grid.SetDataSet(query.get());
  grid.resize(1000, 300);
}

Summary::~Summary() {
  // Detached while both are still alive; the members then go in reverse order of declaration, the
  // grid before the query.
  grid.SetDataSet(nullptr);
}  // the query outlives the grid

int Summary::Column(const char* name) const {
  return grid.ColumnIndex(QString::fromLatin1(name));
}

QString Summary::Cell(int shownRow, const char* column) const {
  const QAbstractItemModel* model = grid.View()->model();
  return model->index(shownRow, Column(column)).data(Qt::DisplayRole).toString();
}

// ---- the diary ------------------------------------------------------------------------

Diary::Diary() {
  // The check constraint gives tests a value, 'refused', that the database itself rejects on post.
  practice.Execute(
      "create table DIARY (ACTIVITYID integer not null primary key, ACCOUNT integer,"
      " STARTDATE date, STARTTIME varchar(16), SUBJECT varchar(20),"
      " constraint SUBJECT_ALLOWED check (SUBJECT is null or SUBJECT <> 'refused'))");
  practice.Execute("insert into DIARY values (1, 7, '2024-03-01', '09:00', 'Check-up')");
  practice.Execute("insert into DIARY values (2, 7, '2024-03-02', '10:30', 'Filling')");
  practice.Execute("insert into DIARY values (3, 7, null, null, 'Caf\xE9 \x80')");
  // Belongs to account 8, so the query's filter on account 7 leaves it out and three rows are
  // shown.
  practice.Execute("insert into DIARY values (4, 8, '2024-03-04', '11:00', 'Other account')");

  db = Connect(practice);
  transaction = std::make_unique<data::Transaction>(*db, mirolet::testing::kReadCommittedByHand);
  query = std::make_unique<data::Query>(*db, *transaction, "PatAppts");
  query->SetSQL(
      "select ACCOUNT, ACTIVITYID, STARTDATE, STARTTIME, SUBJECT from DIARY "
      "where ACCOUNT = :acc order by ACTIVITYID");
  query->Params(0).SetInteger(7);
  query->AddField({.name = "ACCOUNT", .type = data::FieldType::Integer});
  query->AddField({.name = "ACTIVITYID", .type = data::FieldType::Integer, .required = true});
  query->AddField({.name = "STARTDATE", .type = data::FieldType::Date});
  query->AddField({.name = "STARTTIME", .size = 16});
  query->AddField({.name = "SUBJECT", .size = 20});
  update.ModifySQL =
      "update DIARY\nset\n  STARTDATE = :STARTDATE,\n  STARTTIME = :STARTTIME,\n"
      "  SUBJECT = :SUBJECT\nwhere\n  ACTIVITYID = :OLD_ACTIVITYID";
  update.DeleteSQL = "delete from DIARY\nwhere\n  ACTIVITYID = :OLD_ACTIVITYID";
  update.RefreshSQL =
      "Select \n  ACTIVITYID,\n  ACCOUNT,\n  STARTDATE,\n  STARTTIME,\n  SUBJECT\n"
      "from DIARY \nwhere\n  ACTIVITYID = :ACTIVITYID";
  query->UpdateObject = &update;
  // Needed for reopening too: the commit after each change ends the transaction, and the next open
  // starts a new one here.
  query->BeforeOpen = [this](data::Query&) {
    if (!transaction->InTransaction()) transaction->StartTransaction();
  };
  query->OnExecute = [this](const std::string& sql, const std::vector<data::Value>&) {
    // The comparison is case-sensitive: the query's own "select" is left out, while the refresh
    // statement, with its capital S, is recorded. Only the text before the first line break is
    // kept, giving "update DIARY", "delete from DIARY" or "Select " with its trailing space.
    if (sql.rfind("select", 0) != 0) statements.push_back(sql.substr(0, sql.find('\n')));
  };
  // Each change is committed at once and the rows are read again, the posted row current.
  auto commitAndReopen = [this](data::Query& q, std::int64_t id) {
    transaction->Commit();
    ++reopens;
    q.Open();
    q.Locate("activityid", id);
  };
  // The id is read as an argument, before the commit and reopen replace the rows. The handler
  // holds its own copy of the lambda, which is local to this constructor.
  query->AfterPost = [commitAndReopen](data::Query& q) {
    commitAndReopen(q, q.FieldByName("ACTIVITYID").AsLargeInt());
  };
  // No row has id 0, so nothing is found and the reopened query stays on the row where opening
  // left it.
  query->AfterDelete = [commitAndReopen](data::Query& q) { commitAndReopen(q, 0); };

  grid.SetColumns({
      {.name = "cxGrid1DBTableView1STARTDATE",
       .fieldName = "STARTDATE",
       .caption = "Date",
       .kind = ColumnKind::Date},
      {.name = "cxGrid1DBTableView1STARTTIME", .fieldName = "STARTTIME", .caption = "Start"},
      {.name = "cxGrid1DBTableView1SUBJECT",
       .fieldName = "SUBJECT",
       .caption = "Subject",
       .width = 300},
  });
  grid.SetEditable(true);
  grid.SetNavigatorVisible(true);
  grid.SetStyleSheet(GridTableViewStyleSheetDevExpress());
  // Messages are gathered for the test to inspect, in the order they arrive.
  grid.OnError = [this](const std::exception& e) { errors.emplace_back(e.what()); };
  grid.SetDataSet(query.get());
  grid.resize(700, 300);
  query->Open();
}

Diary::~Diary() {
  // Done in the body, while the errors and statements vectors still exist; they are declared after
  // the grid and so are destroyed before it.
  grid.SetDataSet(nullptr);
}

int Diary::Column(const char* name) const {
  return grid.ColumnIndex(QString::fromLatin1(name));
}

std::int64_t Diary::CurrentId() const {
  // A closed query or one with no current row gives 0, which no inserted row uses as its id.
  return query->Active() && query->RecNo() >= 0 ? query->FieldByName("ACTIVITYID").AsLargeInt() : 0;
}

// A new connection sees only what has been committed, so an edit still pending in the grid does
// not show. A missing row and a null value give different texts, which lets a test tell a deletion
// from an empty column.
std::string Diary::Stored(const std::string& column, int activityId) {
  auto other = practice.Connect();
  data::Transaction t(*other);
  data::Query q(*other, t, "Check");
  q.SetSQL("select " + column + " from DIARY where ACTIVITYID = " + std::to_string(activityId));
  q.Open();
  if (q.IsEmpty()) return "(no row)";
  // Copied out before the query is closed, as the field belongs to it.
  const std::string value = q.Fields(0).IsNull() ? "(null)" : q.Fields(0).AsString();
  q.Close();
  t.Commit();
  return value;
}

std::string Diary::StoredSubject(int activityId) {
  return Stored("SUBJECT", activityId);
}

}  // namespace grid_test
