// Editing through update statements against the real server.
#include <gtest/gtest.h>
#include <ibase.h>

#include <functional>
#include <optional>

#include "data/database.h"
#include "data/error.h"
#include "data/query.h"
#include "data/transaction.h"
#include "support/data_error.h"
#include "support/error_text.h"
#include "support/read_committed.h"
#include "support/stored_text.h"
#include "support/test_database.h"

using namespace mirolet::data;
using mirolet::testing::DataErrorOf;
using mirolet::testing::ErrorText;
using mirolet::testing::kReadCommittedByHand;
using mirolet::testing::StoredText;
using mirolet::testing::TestDatabase;

namespace {

// Writes down the notifications of a query as short words, in the order they arrive, so that a
// test can compare the whole sequence. DataSetOpened is not overridden here: an open then shows up
// as "set", like other changes of the rows.
struct Recorder : DataLink {
  std::vector<std::string> events;
  void DataSetChanged() override { events.push_back("set"); }
  void RecordChanged(const Field* f) override {
    // A null field stands for the whole record and is logged as "*".
    events.push_back("record " + (f ? f->FieldName() : std::string("*")));
  }
  void CurrentChanged() override { events.push_back("current"); }
  void StateChanged() override { events.push_back("state"); }
};

// The error of kind E (RowNotFound, RowNotUnique) an action raises, or none (any other error
// fails the test).
template <class E>
std::optional<E> ErrorOfKind(const std::function<void()>& action) {
  // The wanted kind must be caught first, since the second handler takes whatever else derives
  // from std::exception. In that case the test is marked as failed and the result is empty, so a
  // caller's has_value() check fails as well.
  try {
    action();
  } catch (const E& e) {
    return e;
  } catch (const std::exception& e) {
    ADD_FAILURE() << "another error: " << e.what();
  }
  return std::nullopt;
}

std::optional<RowNotFound> RowNotFoundOf(const std::function<void()>& action) {
  return ErrorOfKind<RowNotFound>(action);
}

// Gives each test a database of its own with three appointments and a query already open on them
// in a running transaction. Rows are numbered from 0 and ordered by ACTIVITYID, so MoveTo(2) goes
// to ACTIVITYID 3, and a test that does not move works on ACTIVITYID 1.
class Editing : public ::testing::Test {
 protected:
  void SetUp() override {
    practice_ = std::make_unique<TestDatabase>("editing");
    practice_->Execute(
        "create table DIARY (ACCOUNT integer, ACTIVITYID integer not null primary key, "
        "ENDTIME varchar(16), STARTDATE date, STARTTIME varchar(16), SUBJECT varchar(257))");
    // For id 2 this inserts (7, 2, '10:30', '2026-12-02', '10:00', 'S2'). The day is a literal 0
    // followed by the id, so the loop cannot go past 9 as it stands.
    for (int id = 1; id <= 3; ++id)
      practice_->Execute("insert into DIARY values (7, " + std::to_string(id) +
                         ", '10:30', '2026-12-0" + std::to_string(id) + "', '10:00', 'S" +
                         std::to_string(id) + "')");
    db_ = practice_->Connect();
    // Read committed matters to the tests: a refresh, or a post repeated after a lock conflict,
    // has to see what another connection has committed since this transaction began.
    transaction_ = std::make_unique<Transaction>(*db_, kReadCommittedByHand);
    query_ = std::make_unique<Query>(*db_, *transaction_, "PatAppts");
    query_->SetSQL(
        "select ACCOUNT, ACTIVITYID, ENDTIME, STARTDATE, STARTTIME, SUBJECT from DIARY where "
        "account = :acc order by ACTIVITYID");
    query_->AddField({.name = "ACCOUNT", .type = FieldType::Integer});
    // The required mark is what makes Post() refuse an empty ACTIVITYID before a statement runs.
    query_->AddField({.name = "ACTIVITYID", .type = FieldType::Integer, .required = true});
    query_->AddField({.name = "ENDTIME", .size = 16});
    query_->AddField({.name = "STARTDATE", .type = FieldType::Date});
    query_->AddField({.name = "STARTTIME", .size = 16});
    query_->AddField({.name = "SUBJECT", .size = 257});
    // A plain parameter takes the field's edited value, and the OLD_ one takes the value as it was
    // read, so the row is found by the key it had then. ACCOUNT and ACTIVITYID are not in the set
    // list, so edits to them would not be stored.
    update_.ModifySQL =
        "update DIARY\nset\n  ENDTIME = :ENDTIME,\n  STARTDATE = :STARTDATE,\n"
        "  STARTTIME = :STARTTIME,\n  SUBJECT = :SUBJECT\nwhere\n  ACTIVITYID = :OLD_ACTIVITYID";
    update_.DeleteSQL = "delete from DIARY\nwhere\n  ACTIVITYID = :OLD_ACTIVITYID";
    // Reads three of the six columns back; the other fields of the row keep the values they had.
    update_.RefreshSQL =
        "Select \n  ACTIVITYID,\n  SUBJECT,\n  STARTDATE\nfrom DIARY \nwhere\n  ACTIVITYID = "
        ":ACTIVITYID";
    // The query holds a pointer to the fixture's member. Tests may therefore change the statements
    // in place, and the query has to be gone before the member is.
    query_->UpdateObject = &update_;
    query_->ParamByName("acc").SetInteger(7);
    transaction_->StartTransaction();
    query_->Open();
  }
  // Users go before what they use: the query refers to the transaction and the database, and the
  // transaction to the database. The test database goes last, once db_ is no longer attached to
  // it.
  void TearDown() override {
    query_.reset();
    transaction_.reset();
    db_.reset();
    practice_.reset();
  }

  // Asks practice_ and not the query under test, so it tells what is stored; call it after the
  // commit. For a row that no longer exists the tests expect "(gone)".
  std::string SubjectInDatabase(int id) {
    return StoredText(*practice_,
                      "select SUBJECT from DIARY where ACTIVITYID = " + std::to_string(id));
  }

  std::unique_ptr<TestDatabase> practice_;
  std::unique_ptr<Database> db_;
  std::unique_ptr<Transaction> transaction_;
  std::unique_ptr<Query> query_;
  UpdateSql update_;
};

}  // namespace

TEST_F(Editing, PostRunsTheModifyStatementWithEditedAndOldValues) {
  std::vector<std::vector<Value>> runs;
  query_->OnExecute = [&](const std::string&, const std::vector<Value>& v) { runs.push_back(v); };
  int posts = 0;
  query_->AfterPost = [&](Query&) { ++posts; };
  query_->MoveTo(2);
  query_->Edit();
  // The two escapes are single bytes above 0x7F. They must reach the statement unchanged and come
  // back the same from the database.
  query_->FieldByName("SUBJECT").SetValue(std::string("Caf\xE9 \xA3 check-up"));
  query_->FieldByName("STARTDATE").SetValue(Date::FromYmd(2027, 1, 31));
  query_->Post();
  // An assertion that stops the test, because runs[0] is read next.
  ASSERT_EQ(runs.size(), 1u);
  // The values stand in the order in which the parameters appear in ModifySQL. ENDTIME and
  // STARTTIME were not edited but are sent as read, and the key comes last as a 64-bit integer.
  EXPECT_EQ(runs[0], (std::vector<Value>{std::string("10:30"), Date::FromYmd(2027, 1, 31),
                                         std::string("10:00"), std::string("Caf\xE9 \xA3 check-up"),
                                         std::int64_t{3}}));
  EXPECT_EQ(posts, 1);
  EXPECT_EQ(query_->State(), DataSetState::Browse);
  transaction_->Commit();
  EXPECT_EQ(SubjectInDatabase(3), "Caf\xE9 \xA3 check-up");
}

TEST_F(Editing, RequiredFieldsAreCheckedBeforeAnyStatement) {
  int runs = 0;
  query_->OnExecute = [&](const std::string&, const std::vector<Value>&) { ++runs; };
  query_->Edit();
  query_->FieldByName("ACTIVITYID").Clear();
  EXPECT_EQ(ErrorText([&] { query_->Post(); }), "Field 'ACTIVITYID' must have a value");
  EXPECT_EQ(runs, 0);
  // The refusal does not end the edit, so the user can still fill in the field or cancel.
  EXPECT_EQ(query_->State(), DataSetState::Edit);
}

TEST_F(Editing, ARefusedPostKeepsTheRowInEditingWithItsTypedValues) {
  // A second connection changes the row and leaves its transaction open, which keeps the row
  // locked until holding.Commit().
  auto holder = practice_->Connect();
  Transaction holding(*holder, kReadCommittedByHand);
  holding.StartTransaction();
  Query hold(*holder, holding, "Other");
  hold.SetSQL("update DIARY set SUBJECT = 'other' where ACTIVITYID = 1");
  hold.ExecSQL();

  query_->Edit();
  query_->FieldByName("SUBJECT").SetValue(std::string("typed"));
  // Both transactions run on this one thread, so the post has to fail and not wait: the holder can
  // commit only after Post() has returned.
  const std::optional<Error> conflict = DataErrorOf([&] { query_->Post(); });
  ASSERT_TRUE(conflict.has_value());
  EXPECT_TRUE(conflict->IsLockConflict()) << conflict->what();
  EXPECT_TRUE(conflict->HasCode(isc_update_conflict)) << conflict->what();
  EXPECT_EQ(query_->State(), DataSetState::Edit);
  EXPECT_EQ(query_->FieldByName("SUBJECT").AsString(), "typed");
  holding.Commit();
  // Under read committed the other change is now committed: the post goes through.
  query_->Post();
  transaction_->Commit();
  // The later post wins: 'typed' replaces the 'other' that was committed in between.
  EXPECT_EQ(SubjectInDatabase(1), "typed");
}

TEST_F(Editing, WritingARowThatAnotherUserDeletedMeanwhileFailsAndKeepsTheRow) {
  // After the rows were read, another user deletes one appointment and renumbers another:
  // the statements find neither by its ACTIVITYID as read.
  practice_->Execute("delete from DIARY where ACTIVITYID = 2");
  practice_->Execute("update DIARY set ACTIVITYID = 30 where ACTIVITYID = 3");
  int posts = 0;
  int deletes = 0;
  query_->AfterPost = [&](Query&) { ++posts; };
  query_->AfterDelete = [&](Query&) { ++deletes; };

  // Row 1 is ACTIVITYID 2, the deleted one. The query still shows it because its rows were read
  // before the delete.
  query_->MoveTo(1);
  query_->Edit();
  query_->FieldByName("SUBJECT").SetValue(std::string("typed"));
  // To the server an update that matches no row is a success, so the error has to come from the
  // number of rows changed.
  std::optional<RowNotFound> modify = RowNotFoundOf([&] { query_->Post(); });
  ASSERT_TRUE(modify.has_value()) << "a post that changed no row must fail";
  EXPECT_EQ(modify->Attempted(), RowNotFound::Action::Modify);
  EXPECT_STREQ(modify->what(),
               "PatAppts: The row to modify was not found; another user may have deleted it");
  EXPECT_EQ(posts, 0);
  EXPECT_EQ(query_->State(), DataSetState::Edit) << "the row stays in editing";
  EXPECT_EQ(query_->FieldByName("SUBJECT").AsString(), "typed");
  query_->Cancel();
  EXPECT_EQ(query_->State(), DataSetState::Browse);
  // Cancel puts back the value as it was read, although the row is gone from the table.
  EXPECT_EQ(query_->FieldByName("SUBJECT").AsString(), "S2");

  // Row 2 was read as ACTIVITYID 3 and is now stored as 30, so the delete looks for 3 and matches
  // nothing.
  query_->MoveTo(2);
  std::optional<RowNotFound> remove = RowNotFoundOf([&] { query_->Delete(); });
  ASSERT_TRUE(remove.has_value()) << "a delete that changed no row must fail";
  EXPECT_EQ(remove->Attempted(), RowNotFound::Action::Delete);
  EXPECT_STREQ(remove->what(),
               "PatAppts: The row to delete was not found; another user may have deleted it");
  EXPECT_EQ(deletes, 0);
  // The mark that a delete is under way must be taken back on failure too.
  EXPECT_FALSE(query_->Deleting());
  EXPECT_EQ(query_->RecordCount(), 3u) << "the row stays in the list";
  EXPECT_EQ(query_->RecNo(), 2);
  EXPECT_EQ(query_->FieldByName("ACTIVITYID").AsInteger(), 3);

  // Nothing was written: the other user's changes stand as they were committed.
  transaction_->Commit();
  EXPECT_EQ(SubjectInDatabase(2), "(gone)");
  EXPECT_EQ(SubjectInDatabase(30), "S3");
  EXPECT_EQ(SubjectInDatabase(1), "S1");
}

TEST_F(Editing, MovingToAnotherRowPostsAChangedRowFirst) {
  query_->Edit();
  query_->FieldByName("ENDTIME").SetValue(std::string("11:45"));
  query_->MoveTo(1);
  EXPECT_EQ(query_->State(), DataSetState::Browse);
  EXPECT_EQ(query_->RecNo(), 1);
  query_->MoveTo(0);
  // Row 0 shows the new time without a refresh: the post leaves the edited values in the rows held
  // by the query.
  EXPECT_EQ(query_->FieldByName("ENDTIME").AsString(), "11:45");
  query_->Edit();  // unchanged edits are cancelled, not posted
  int runs = 0;
  // Set only now, so the post made by the first move is not counted.
  query_->OnExecute = [&](const std::string&, const std::vector<Value>&) { ++runs; };
  query_->MoveTo(2);
  EXPECT_EQ(runs, 0);
}

TEST_F(Editing, DeleteRunsTheDeleteStatementAndDropsTheRow) {
  int deletes = 0;
  query_->AfterDelete = [&](Query&) { ++deletes; };
  query_->MoveTo(1);
  query_->Delete();
  EXPECT_EQ(deletes, 1);
  EXPECT_EQ(query_->RecordCount(), 2u);
  // The row after the deleted one moves up and becomes current: row 1 now holds ACTIVITYID 3.
  EXPECT_EQ(query_->FieldByName("ACTIVITYID").AsInteger(), 3);
  transaction_->Commit();
  EXPECT_EQ(SubjectInDatabase(2), "(gone)");
}

TEST_F(Editing, RefreshReadsTheCurrentRowAgain) {
  practice_->Execute("update DIARY set SUBJECT = 'changed elsewhere' where ACTIVITYID = 2");
  query_->MoveTo(1);
  // The rows in memory do not follow the other connection's commit by themselves; only the refresh
  // brings the new text.
  EXPECT_EQ(query_->FieldByName("SUBJECT").AsString(), "S2");
  query_->RefreshRecord();
  EXPECT_EQ(query_->FieldByName("SUBJECT").AsString(), "changed elsewhere");
  // ENDTIME is not in RefreshSQL, so this shows that a refresh leaves such a column as it was and
  // does not empty it.
  EXPECT_EQ(query_->FieldByName("ENDTIME").AsString(), "10:30");
}

TEST_F(Editing, LinksHearOfRowsValuesAndStates) {
  Recorder recorder;
  query_->AddLink(&recorder);
  query_->MoveTo(1);
  query_->Edit();
  query_->FieldByName("SUBJECT").SetValue(std::string("x"));
  query_->Cancel();
  query_->Close();
  // The recorder is local to the test while the query lives until TearDown, so the link has to be
  // taken off first.
  query_->RemoveLink(&recorder);
  // In order: the move gives "current", Edit "state", SetValue "record SUBJECT", Cancel "state"
  // and then "record *" for the restored row, and Close "set" with no state event of its own.
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"current", "state", "record SUBJECT",
                                                       "state", "record *", "set"}));
}

TEST_F(Editing, EditingNeedsARowAndAnEditState) {
  // The query is open but in browse state, so a value cannot be set before Edit().
  EXPECT_EQ(ErrorText([&] { query_->FieldByName("SUBJECT").SetValue(std::string("x")); }),
            "PatAppts: Dataset not in edit or insert mode");
  query_->Close();
  EXPECT_EQ(ErrorText([&] { query_->Edit(); }),
            "PatAppts: Cannot perform this operation on a closed dataset");
}

TEST_F(Editing, APostThatReadsTheRowsAnewKeepsItsOwnRowCurrent) {
  // As the diary details window does: each post is committed (which closes the rows) and the
  // rows are read again, the posted appointment found again.
  struct ReadAnew : DataLink {
    int opened = 0;
    int changed = 0;
    void DataSetOpened() override { ++opened; }
    void DataSetChanged() override { ++changed; }
  } readAnew;
  Recorder plain;  // hears an open as any other change of the rows
  query_->AddLink(&readAnew);
  query_->AddLink(&plain);
  // The id has to be taken before the commit, because the commit closes the rows and there is then
  // no current record to read it from. Locate finds the row by key, since its position may differ
  // after the new read.
  query_->AfterPost = [this](Query& q) {
    const std::int64_t id = q.FieldByName("ACTIVITYID").AsLargeInt();
    transaction_->Commit();
    transaction_->StartTransaction();
    q.Open();
    q.Locate("ACTIVITYID", id);
  };
  query_->MoveTo(1);
  query_->Edit();
  query_->FieldByName("SUBJECT").SetValue(std::string("posted"));
  // Drops the events of the first move and the edit, so that the list below starts with the post.
  plain.events.clear();
  query_->MoveTo(2);  // posts first; the post reads the rows anew
  EXPECT_EQ(query_->RecNo(), 1) << "the posted row stays current, not the one asked for";
  EXPECT_EQ(query_->FieldByName("SUBJECT").AsString(), "posted");
  // The open arrives here as DataSetOpened alone; the single DataSetChanged comes from the close.
  // The plain recorder gets "set" for both.
  EXPECT_EQ(readAnew.opened, 1);
  EXPECT_EQ(readAnew.changed, 1) << "the commit closed the rows";
  // Posted, closed by the commit, read anew, the posted row found again; no other move.
  EXPECT_EQ(plain.events, (std::vector<std::string>{"state", "record *", "set", "set", "current"}));
  query_->RemoveLink(&readAnew);
  query_->RemoveLink(&plain);
}

TEST_F(Editing, StatementsStayPreparedAcrossCommitsUntilUnprepared) {
  // The server lists the statements each attachment holds prepared (MON$STATEMENTS): the
  // select and the modify statement are each prepared once, kept across the commit that
  // closes the query and the open that reads it again, and released when unprepared.
  auto prepared = [this](const char* text) {
    // A new connection and transaction for each call, because the server fixes its monitoring data
    // for a transaction at the first read: a reused one would keep giving the old list.
    auto monitor = practice_->Connect();
    Transaction t(*monitor);
    Query q(*monitor, t, "Monitor");
    // Leaving out current_connection keeps this query, whose own text also begins with "select",
    // out of its result. The comparison heeds case, so RefreshSQL, which begins with "Select",
    // would not be counted either.
    q.SetSQL(std::string("select MON$STATEMENT_ID from MON$STATEMENTS where MON$SQL_TEXT "
                         "starting with '") +
             text + "' and MON$ATTACHMENT_ID <> current_connection order by 1");
    q.Open();
    std::vector<std::int64_t> ids;
    for (; ids.size() < q.RecordCount(); q.Next()) ids.push_back(q.Fields(0).AsLargeInt());
    return ids;
  };
  query_->Edit();
  query_->FieldByName("SUBJECT").SetValue(std::string("first"));
  query_->Post();
  const std::vector<std::int64_t> modify = prepared("update DIARY");
  const std::vector<std::int64_t> select = prepared("select");
  ASSERT_EQ(modify.size(), 1u);
  ASSERT_EQ(select.size(), 1u);
  transaction_->Commit();
  EXPECT_FALSE(query_->Active());
  // The open that follows needs a transaction, and this works whether or not the commit has left
  // one running.
  if (!transaction_->InTransaction()) transaction_->StartTransaction();
  query_->Open();
  query_->MoveTo(1);
  query_->Edit();
  query_->FieldByName("SUBJECT").SetValue(std::string("second"));
  query_->Post();
  // Equal statement ids prove more than equal counts: a statement released and prepared again
  // would also be listed once, but under another id.
  EXPECT_EQ(prepared("update DIARY"), modify) << "the same statement in the next transaction";
  EXPECT_EQ(prepared("select"), select) << "read again without a second prepare";
  transaction_->Commit();
  // One call on the query releases both its select and the modify statement that ran on its
  // behalf.
  query_->Unprepare();
  EXPECT_TRUE(prepared("update DIARY").empty());
  EXPECT_TRUE(prepared("select").empty());
  EXPECT_EQ(SubjectInDatabase(1), "first");
  EXPECT_EQ(SubjectInDatabase(2), "second");
}

TEST_F(Editing, WritingARowWhoseKeyAnotherRowSharesChangesNothing) {
  // A practice's own table without a primary key, where two appointments of different patients
  // carry the same ACTIVITYID.
  practice_->Execute(
      "create table NOKEY (ACCOUNT integer, ACTIVITYID integer not null, ENDTIME varchar(16), "
      "STARTDATE date, STARTTIME varchar(16), SUBJECT varchar(257))");
  practice_->Execute("insert into NOKEY values (1001, 5, '10:30', '2026-12-01', '10:00', 'Mine')");
  practice_->Execute(
      "insert into NOKEY values (1005, 5, '11:30', '2026-12-02', '11:00', 'Theirs')");
  query_->Close();
  // NOKEY has the same columns as DIARY, so the fields defined in SetUp still fit.
  query_->SetSQL(
      "select ACCOUNT, ACTIVITYID, ENDTIME, STARTDATE, STARTTIME, SUBJECT from NOKEY where "
      "account = :acc");
  update_.ModifySQL =
      "update NOKEY\nset\n  ENDTIME = :ENDTIME,\n  STARTDATE = :STARTDATE,\n"
      "  STARTTIME = :STARTTIME,\n  SUBJECT = :SUBJECT\nwhere\n  ACTIVITYID = :OLD_ACTIVITYID";
  update_.DeleteSQL = "delete from NOKEY\nwhere\n  ACTIVITYID = :OLD_ACTIVITYID";
  // Only the row of account 1001 is read, so the query's own list cannot show that the key is
  // shared. That comes out when the statement, which looks for ACTIVITYID alone, hits both rows.
  query_->ParamByName("acc").SetInteger(1001);
  query_->Open();
  int posts = 0;
  int deletes = 0;
  query_->AfterPost = [&](Query&) { ++posts; };
  query_->AfterDelete = [&](Query&) { ++deletes; };
  auto sharedKeyOf = [](const std::function<void()>& action) {
    return ErrorOfKind<RowNotUnique>(action);
  };

  query_->Edit();
  query_->FieldByName("SUBJECT").SetValue(std::string("typed"));
  const std::optional<RowNotUnique> modify = sharedKeyOf([&] { query_->Post(); });
  ASSERT_TRUE(modify.has_value()) << "a post that changed two rows must fail";
  EXPECT_EQ(modify->Attempted(), RowNotUnique::Action::Modify);
  // The statement changed 2 rows; less the row meant, that leaves the 1 in the message.
  EXPECT_STREQ(modify->what(),
               "PatAppts: The row to modify shares its key with 1 other row(s); nothing was "
               "changed");
  EXPECT_EQ(posts, 0);
  EXPECT_EQ(query_->State(), DataSetState::Edit) << "the row stays in editing";
  // Back to browse state, so that the delete starts from an unedited row.
  query_->Cancel();

  const std::optional<RowNotUnique> remove = sharedKeyOf([&] { query_->Delete(); });
  ASSERT_TRUE(remove.has_value()) << "a delete that removed two rows must fail";
  EXPECT_EQ(remove->Attempted(), RowNotUnique::Action::Delete);
  EXPECT_EQ(deletes, 0);
  EXPECT_EQ(query_->RecordCount(), 1u) << "the row stays in the list";

  // The transaction goes on to its commit, as a window's does: neither statement is in it.
  transaction_->Commit();
  auto stored = [&](int account) {
    return StoredText(*practice_,
                      "select SUBJECT from NOKEY where ACCOUNT = " + std::to_string(account));
  };
  // Both texts are as inserted even after the commit, so the refused update and delete were each
  // undone inside the transaction, which itself stayed usable.
  EXPECT_EQ(stored(1001), "Mine");
  EXPECT_EQ(stored(1005), "Theirs");
}
