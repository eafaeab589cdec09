#pragma once
// The statements of the two programs, kept here line by line as they are to be sent, apart
// from the programs' own copies: tests compare what the windows send with these and run them
// on the server.

#include <string>
#include <vector>

namespace mirolet::practice {

// Each line followed by a line break.
inline std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Lines joined by line breaks.
inline std::string Joined(const std::vector<std::string>& lines) {
  std::string text = Lines(lines);
  text.pop_back();
  return text;
}

// The diary statistics summary.
inline const std::string kPatientActivity = Joined({
    "select account,patper.first, patper.surname, count(account) as NUMAPPT,(select "
    "count(accnumber)  from pattreat where accnumber = diarytwo.account) AS NUMTREAT,",
    "(select sum(charge) from pattreat where accnumber = diarytwo.account) AS TREATTOTAL,",
    "(select count(accnumber) from invoice where accnumber = diarytwo.account) AS NUMINVOICE,",
    "(select sum(invoicetotal) from invoice where accnumber = diarytwo.account) as "
    "TOTALINVOICE,",
    " (select count(accnumber) from payment where accnumber = diarytwo.account) as NUMPAYMENT,",
    " (select cast(sum(payamount) as numeric(10,2)) from payment where accnumber = "
    "diarytwo.account) AS TOTALPAYMENT",
    " ",
    "from diarytwo",
    "left join patper on patper.accnumber = account",
    "where account <> 0 and startdate <= current_date",
    "group by account, patper.first, patper.surname",
});

// The payments summary as first written. The server refuses it (a column name that two joined
// tables share, and sub-selects on a column that is not grouped), so the payments window sends
// a statement of the same meaning instead; the database tests check its figures.
inline const std::string kCompanyPayments = Lines({
    "select name,(select count(accnumber) from pattreat where pattreat.accnumber = "
    "patper.accnumber) AS NUMTREAT,",
    "(select sum(charge) from pattreat where pattreat.accnumber = patper.accnumber) AS "
    "TOTALTREAT,",
    "(select cast(sum(payamount) as numeric(10,2)) from payment where payment.accnumber = "
    "patper.accnumber and invnumber in (",
    "select invnumber from pattreat where pattreat.accnumber = patper.accnumber)) AS TOTALPAY,",
    "(select count(accnumber) from payment where payment.accnumber = patper.accnumber and "
    "invnumber in (",
    "select invnumber from pattreat where pattreat.accnumber = patper.accnumber)) AS PAYCOUNT",
    "from patper",
    "left join healthco on healthco.comnumber = patper.comnumber",
    "left join payment on payment.accnumber = patper.accnumber",
    "where comnumber is not null",
    "group by name",
});

// The diary details window: its select and its update statements.
inline const std::string kDiarySelect =
    "select ACCOUNT, ACTIVITYID, ENDTIME, STARTDATE, STARTTIME, SUBJECT from DIARYTWO where "
    "account = :acc";

inline const std::string kDiaryModify = Joined({
    "update DIARYTWO",
    "set",
    "  ENDTIME = :ENDTIME,",
    "  STARTDATE = :STARTDATE,",
    "  STARTTIME = :STARTTIME,",
    "  SUBJECT = :SUBJECT",
    "where",
    "  ACTIVITYID = :OLD_ACTIVITYID",
});

inline const std::string kDiaryInsert = Joined({
    "insert into DIARYTWO",
    "  (ENDTIME, STARTDATE, STARTTIME, SUBJECT)",
    "values",
    "  (:ENDTIME, :STARTDATE, :STARTTIME, :SUBJECT)",
});

inline const std::string kDiaryDelete = Joined({
    "delete from DIARYTWO",
    "where",
    "  ACTIVITYID = :OLD_ACTIVITYID",
});

inline const std::string kDiaryRefresh = Joined({
    "Select ",
    "  ACTIVITYID,",
    "  RESOURCEID,",
    "  ACCOUNT,",
    "  RESOURCEDATE,",
    "  SUBJECT,",
    "  LOCATION,",
    "  STARTDATE,",
    "  ENDDATE,",
    "  STARTTIME,",
    "  ENDTIME,",
    "  DUEDATE,",
    "  PRIVATE,",
    "  CREATEDBY,",
    "  CREATEDON,",
    "  PERCENTCOMPLETE,",
    "  STATUS,",
    "  ACTIVITYTYPENAME,",
    "  CONTACT,",
    "  BACKCOLOUR,",
    "  FONTCOLOUR,",
    "  FONTSTYLE,",
    "  PRIORITY,",
    "  NOTES,",
    "  ICONINDEX,",
    "  ITEMKIND,",
    "  ALARMFILENAME,",
    "  ALARMSET,",
    "  DONE,",
    "  ALARMMSG,",
    "  ALARMLEADINDEX,",
    "  REMINDER,",
    "  REMINDERTIME,",
    "  REMINDERDATE,",
    "  SHOWTIMEAS,",
    "  CATEGORY,",
    "  ALLDAY,",
    "  FONTSIZE,",
    "  ALTEREDON,",
    "  TIMESALTERED",
    "from DIARYTWO ",
    "where",
    "  ACTIVITYID = :ACTIVITYID",
});

}  // namespace mirolet::practice
