/*
 * Binds one batched insert to each of the six practice tables, all on the same database and
 * transaction, by spelling out table names, columns and SQL types. Each column list passes through
 * InSet, which adds the character set to the text types before the insert is built. PracticeOutput
 * owns the result, adds rows to the members and reaches them together through All() to count and
 * flush them. The types repeat by hand those of the CREATE TABLE statements in schema.cpp, so a
 * column widened or renamed there has to be changed here as well.
 */
#include "mkpractice/practice_inserts.h"

#include <string>
#include <utility>

#include "mkpractice/schema.h"

namespace mirolet::practice {

namespace {

// The block's text parameters in the practice's own set: a parameter of the connection's (none)
// would hold as many bytes as the column's characters, too few for UTF-8.
std::vector<InsertColumn> InSet(const std::string& characterSet,
                                std::vector<InsertColumn> columns) {
  // rfind(..., 0) == 0 is a prefix test: it looks at position 0 only, so the length in brackets
  // does not matter. Both tests are needed, because VARCHAR does not begin with CHAR. With UTF8,
  // "VARCHAR(40)" becomes "VARCHAR(40) CHARACTER SET UTF8" and "CHAR(1)" becomes "CHAR(1)
  // CHARACTER SET UTF8", while INTEGER, DATE, NUMERIC(15,2) and "BLOB SUB_TYPE TEXT" pass through
  // unchanged. The loop takes each column by reference, since the suffix is written into the list
  // itself. A type spelled in lower case would miss both tests and keep the connection's set.
  for (InsertColumn& column : columns)
    if (column.type.rfind("VARCHAR", 0) == 0 || column.type.rfind("CHAR", 0) == 0)
      column.type += " CHARACTER SET " + characterSet;
  // The list came in by value, so the changes touch only this function's own copy, and returning
  // the parameter moves it out rather than copying its strings again.
  return columns;
}

}  // namespace

// Column order is a contract with the rows, whose values carry no names. PracticeOutput::Write
// overwrites value 0 of treatments, payments and invoices, so TREATID, PAYMENTID and INVOICEID
// must stay first. InvoiceNumberColumn counts in these lists too: INVNUMBER is at 6, 5 and 2. The
// diary puts ACCOUNT before RESOURCEID, the reverse of its table, so follow this list and not the
// schema when filling a row. Its second list pairs columns with SQL text instead of row values.
// DUEDATE, ALARMFILENAME and ALARMMSG are in neither list and stay null.
PracticeInserts::PracticeInserts(data::Database& db, data::Transaction& transaction,
                                 const std::string& characterSet)
    : companies(db, transaction, "HEALTHCO",
                InSet(characterSet, std::vector<InsertColumn>{{"COMNUMBER", "INTEGER"},
                                                              {"NAME", "VARCHAR(40)"},
                                                              {"ADDRESS1", "VARCHAR(40)"},
                                                              {"TOWN", "VARCHAR(30)"},
                                                              {"POSTCODE", "VARCHAR(10)"},
                                                              {"PHONE", "VARCHAR(20)"}})),
      patients(db, transaction, "PATPER",
               InSet(characterSet, std::vector<InsertColumn>{{"ACCNUMBER", "INTEGER"},
                                                             {"COMNUMBER", "INTEGER"},
                                                             {"TITLE", "VARCHAR(10)"},
                                                             {"FIRST", "VARCHAR(30)"},
                                                             {"SURNAME", "VARCHAR(30)"},
                                                             {"DOB", "DATE"},
                                                             {"SEX", "CHAR(1)"},
                                                             {"ADDRESS1", "VARCHAR(40)"},
                                                             {"TOWN", "VARCHAR(30)"},
                                                             {"POSTCODE", "VARCHAR(10)"},
                                                             {"PHONE", "VARCHAR(20)"},
                                                             {"POLICYNO", "VARCHAR(20)"},
                                                             {"REGDATE", "DATE"}})),
      treatments(db, transaction, "PATTREAT",
                 InSet(characterSet, std::vector<InsertColumn>{{"TREATID", "INTEGER"},
                                                               {"ACCNUMBER", "INTEGER"},
                                                               {"TREATDATE", "DATE"},
                                                               {"ITEMCODE", "VARCHAR(10)"},
                                                               {"DESCRIPTION", "VARCHAR(60)"},
                                                               {"CHARGE", "DOUBLE PRECISION"},
                                                               {"INVNUMBER", "INTEGER"}})),
      payments(db, transaction, "PAYMENT",
               InSet(characterSet, std::vector<InsertColumn>{{"PAYMENTID", "INTEGER"},
                                                             {"ACCNUMBER", "INTEGER"},
                                                             {"PAYDATE", "DATE"},
                                                             {"PAYAMOUNT", "NUMERIC(15,2)"},
                                                             {"PAYMETHOD", "VARCHAR(20)"},
                                                             {"INVNUMBER", "INTEGER"}})),
      invoices(
          db, transaction, "INVOICE",
          InSet(characterSet, std::vector<InsertColumn>{{"INVOICEID", "INTEGER"},
                                                        {"ACCNUMBER", "INTEGER"},
                                                        {"INVNUMBER", "INTEGER"},
                                                        {"INVDATE", "DATE"},
                                                        {"INVOICETOTAL", "DOUBLE PRECISION"}})),
      diary(db, transaction, "DIARYTWO",
            InSet(characterSet, std::vector<InsertColumn>{{"ACCOUNT", "INTEGER"},
                                                          {"RESOURCEID", "INTEGER"},
                                                          {"RESOURCEDATE", "DATE"},
                                                          {"SUBJECT", "VARCHAR(257)"},
                                                          {"LOCATION", "VARCHAR(60)"},
                                                          {"STARTDATE", "DATE"},
                                                          {"ENDDATE", "DATE"},
                                                          {"STARTTIME", "VARCHAR(16)"},
                                                          {"ENDTIME", "VARCHAR(16)"},
                                                          {"CREATEDBY", "VARCHAR(30)"},
                                                          {"CREATEDON", "TIMESTAMP"},
                                                          {"PERCENTCOMPLETE", "SMALLINT"},
                                                          {"STATUS", "SMALLINT"},
                                                          {"ACTIVITYTYPENAME", "VARCHAR(40)"},
                                                          {"CONTACT", "VARCHAR(60)"},
                                                          {"BACKCOLOUR", "INTEGER"},
                                                          {"NOTES", "BLOB SUB_TYPE TEXT"},
                                                          {"ITEMKIND", "SMALLINT"},
                                                          {"DONE", "SMALLINT"},
                                                          {"REMINDER", "SMALLINT"},
                                                          {"REMINDERTIME", "VARCHAR(16)"},
                                                          {"REMINDERDATE", "DATE"},
                                                          {"CATEGORY", "VARCHAR(40)"},
                                                          {"ALTEREDON", "TIMESTAMP"},
                                                          {"TIMESALTERED", "INTEGER"}}),
            std::vector<std::pair<std::string, std::string>>{
                {"ACTIVITYID", std::string("NEXT VALUE FOR ") + kDiaryIdGenerator},
                {"PRIVATE", "0"},
                {"FONTCOLOUR", "0"},
                {"FONTSTYLE", "0"},
                {"PRIORITY", "1"},
                {"ICONINDEX", "0"},
                {"ALARMSET", "0"},
                {"ALARMLEADINDEX", "0"},
                {"SHOWTIMEAS", "2"},
                {"ALLDAY", "0"},
                {"FONTSIZE", "8"}}) {}

}  // namespace mirolet::practice
