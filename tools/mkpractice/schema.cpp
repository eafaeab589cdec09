/*
 * Holds the SQL that creates the practice's tables, diary sequence and indexes, and runs it one
 * statement per transaction. The index table feeds both the CREATE INDEX statements and the list
 * of names used to switch indexes off and on, so the two cannot drift apart. CreatePracticeSchema
 * has to run before SetPracticeIndexesActive, which alters indexes that must already exist.
 */
#include "mkpractice/schema.h"

#include "data/detail/statement.h"
#include "data/transaction.h"

namespace mirolet::practice {

namespace {

// Text columns take the database's default character set: NONE (the practice product's
// Windows-1252 bytes as they are) unless mkpractice was told another.
#define VARCHAR_DEFAULT(n) "VARCHAR(" #n ")"

// Names the programs' statements leave unqualified (NAME, ACCOUNT, STARTDATE, INVNUMBER...)
// stay in one table each, or those statements would become ambiguous.
const std::vector<std::string> kStatements = {
    "CREATE TABLE HEALTHCO (\n"
    "  COMNUMBER INTEGER NOT NULL PRIMARY KEY,\n"
    "  NAME " VARCHAR_DEFAULT(40) ",\n"
    "  ADDRESS1 " VARCHAR_DEFAULT(40) ",\n"
    "  TOWN " VARCHAR_DEFAULT(30) ",\n"
    "  POSTCODE " VARCHAR_DEFAULT(10) ",\n"
    "  PHONE " VARCHAR_DEFAULT(20) "\n"
    ")",

    "CREATE TABLE PATPER (\n"
    "  ACCNUMBER INTEGER NOT NULL PRIMARY KEY,\n"
    "  COMNUMBER INTEGER,\n"
    "  TITLE " VARCHAR_DEFAULT(10) ",\n"
    "  FIRST " VARCHAR_DEFAULT(30) ",\n"
    "  SURNAME " VARCHAR_DEFAULT(30) ",\n"
    "  DOB DATE,\n"
    "  SEX CHAR(1) CHARACTER SET NONE,\n"
    "  ADDRESS1 " VARCHAR_DEFAULT(40) ",\n"
    "  TOWN " VARCHAR_DEFAULT(30) ",\n"
    "  POSTCODE " VARCHAR_DEFAULT(10) ",\n"
    "  PHONE " VARCHAR_DEFAULT(20) ",\n"
    "  POLICYNO " VARCHAR_DEFAULT(20) ",\n"
    "  REGDATE DATE\n"
    ")",

    "CREATE TABLE PATTREAT (\n"
    "  TREATID INTEGER NOT NULL PRIMARY KEY,\n"
    "  ACCNUMBER INTEGER,\n"
    "  TREATDATE DATE,\n"
    "  ITEMCODE " VARCHAR_DEFAULT(10) ",\n"
    "  DESCRIPTION " VARCHAR_DEFAULT(60) ",\n"
    "  CHARGE DOUBLE PRECISION,\n"
    "  INVNUMBER INTEGER\n"
    ")",

    "CREATE TABLE PAYMENT (\n"
    "  PAYMENTID INTEGER NOT NULL PRIMARY KEY,\n"
    "  ACCNUMBER INTEGER,\n"
    "  PAYDATE DATE,\n"
    "  PAYAMOUNT NUMERIC(15,2),\n"
    "  PAYMETHOD " VARCHAR_DEFAULT(20) ",\n"
    "  INVNUMBER INTEGER\n"
    ")",

    "CREATE TABLE INVOICE (\n"
    "  INVOICEID INTEGER NOT NULL PRIMARY KEY,\n"
    "  ACCNUMBER INTEGER,\n"
    "  INVNUMBER INTEGER,\n"
    "  INVDATE DATE,\n"
    "  INVOICETOTAL DOUBLE PRECISION\n"
    ")",

    "CREATE TABLE DIARYTWO (\n"
    "  ACTIVITYID INTEGER NOT NULL PRIMARY KEY,\n"
    "  RESOURCEID INTEGER,\n"
    "  ACCOUNT INTEGER,\n"
    "  RESOURCEDATE DATE,\n"
    "  SUBJECT " VARCHAR_DEFAULT(257) ",\n"
    "  LOCATION " VARCHAR_DEFAULT(60) ",\n"
    "  STARTDATE DATE,\n"
    "  ENDDATE DATE,\n"
    "  STARTTIME " VARCHAR_DEFAULT(16) ",\n"
    "  ENDTIME " VARCHAR_DEFAULT(16) ",\n"
    "  DUEDATE DATE,\n"
    "  PRIVATE SMALLINT,\n"
    "  CREATEDBY " VARCHAR_DEFAULT(30) ",\n"
    "  CREATEDON TIMESTAMP,\n"
    "  PERCENTCOMPLETE SMALLINT,\n"
    "  STATUS SMALLINT,\n"
    "  ACTIVITYTYPENAME " VARCHAR_DEFAULT(40) ",\n"
    "  CONTACT " VARCHAR_DEFAULT(60) ",\n"
    "  BACKCOLOUR INTEGER,\n"
    "  FONTCOLOUR INTEGER,\n"
    "  FONTSTYLE SMALLINT,\n"
    "  PRIORITY SMALLINT,\n"
    "  NOTES BLOB SUB_TYPE TEXT CHARACTER SET NONE,\n"
    "  ICONINDEX SMALLINT,\n"
    "  ITEMKIND SMALLINT,\n"
    "  ALARMFILENAME " VARCHAR_DEFAULT(255) ",\n"
    "  ALARMSET SMALLINT,\n"
    "  DONE SMALLINT,\n"
    "  ALARMMSG " VARCHAR_DEFAULT(257) ",\n"
    "  ALARMLEADINDEX SMALLINT,\n"
    "  REMINDER SMALLINT,\n"
    "  REMINDERTIME " VARCHAR_DEFAULT(16) ",\n"
    "  REMINDERDATE DATE,\n"
    "  SHOWTIMEAS SMALLINT,\n"
    "  CATEGORY " VARCHAR_DEFAULT(40) ",\n"
    "  ALLDAY SMALLINT,\n"
    "  FONTSIZE SMALLINT,\n"
    "  ALTEREDON TIMESTAMP,\n"
    "  TIMESALTERED INTEGER\n"
    ")",

    std::string("CREATE SEQUENCE ") + kDiaryIdGenerator,
};

#undef VARCHAR_NONE

// One index on one column; the pointers are to string literals and need no owner.
struct Index {
  const char* name;
  const char* table;
  const char* column;
};

// An entry added here is created and switched with the rest, with no other change. Its table and
// column have to match a CREATE TABLE above. The indexes behind the primary keys are not listed,
// so they are never switched off.
const Index kIndexes[] = {
    {"PATPER_COMNUMBER", "PATPER", "COMNUMBER"},
    {"PATPER_SURNAME", "PATPER", "SURNAME"},
    {"PATTREAT_ACCNUMBER", "PATTREAT", "ACCNUMBER"},
    {"PATTREAT_INVNUMBER", "PATTREAT", "INVNUMBER"},
    {"PAYMENT_ACCNUMBER", "PAYMENT", "ACCNUMBER"},
    {"PAYMENT_INVNUMBER", "PAYMENT", "INVNUMBER"},
    {"INVOICE_ACCNUMBER", "INVOICE", "ACCNUMBER"},
    {"INVOICE_INVNUMBER", "INVOICE", "INVNUMBER"},
    {"DIARYTWO_ACCOUNT", "DIARYTWO", "ACCOUNT"},
    {"DIARYTWO_STARTDATE", "DIARYTWO", "STARTDATE"},
};

std::vector<std::string> AllStatements() {
  // The tables come first and the indexes after them, since an index can only be created on a
  // table that exists. That makes 6 tables, 1 sequence and 10 indexes: 17 statements.
  std::vector<std::string> all = kStatements;
  for (const Index& index : kIndexes)
    all.push_back(std::string("CREATE INDEX ") + index.name + " ON " + index.table + " (" +
                  index.column + ")");
  return all;
}

// DDL is committed statement by statement: a later one may build on an earlier one.
void RunEach(data::Database& db, const std::vector<std::string>& statements) {
  // One transaction object serves the whole list and is started anew for each statement, as
  // autoStart is off.
  data::Transaction transaction(db, {.autoStart = false});
  for (const std::string& ddl : statements) {
    transaction.StartTransaction();
    try {
      // Lives only inside the try block, so it is destroyed before the commit below, and before
      // the rollback if Execute throws.
      data::Statement statement(db, transaction, ddl);
      statement.Execute(transaction, {});
    } catch (...) {
      // Undoes only the statement that failed. Those before it are already committed: if the third
      // CREATE TABLE throws, HEALTHCO and PATPER stay, and running the schema again on that
      // database would stop at the first statement. The exception goes on to the caller, and the
      // rest of the list is not run.
      transaction.Rollback();
      throw;
    }
    transaction.Commit();
  }
}

}  // namespace

const std::vector<std::string>& PracticeSchemaStatements() {
  // Put together on the first call from kStatements, so that call should come from running code
  // and not from another file's static initialiser, which may run before kStatements is filled.
  static const std::vector<std::string> statements = AllStatements();
  return statements;
}

void CreatePracticeSchema(data::Database& db) {
  RunEach(db, PracticeSchemaStatements());
}

const std::vector<std::string>& PracticeIndexNames() {
  // The lambda is called on the spot, so the constant list is filled once, in the order of
  // kIndexes.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    for (const Index& index : kIndexes) all.emplace_back(index.name);
    return all;
  }();
  return names;
}

// Meant to go around a bulk load: an inactive index is not kept up as rows are inserted, and
// making it active builds it from the whole table at once.
void SetPracticeIndexesActive(data::Database& db, bool active) {
  std::vector<std::string> statements;
  // Gives for example "ALTER INDEX PATPER_SURNAME INACTIVE". As each is committed by itself, a
  // failure partway leaves the earlier indexes switched and the later ones as they were.
  for (const std::string& name : PracticeIndexNames())
    statements.push_back("ALTER INDEX " + name + (active ? " ACTIVE" : " INACTIVE"));
  RunEach(db, statements);
}

}  // namespace mirolet::practice
