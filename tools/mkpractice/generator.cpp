#include "mkpractice/generator.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "mkpractice/practice_output.h"
#include "mkpractice/random.h"
#include "mkpractice/row_order.h"
#include "mkpractice/sample_text.h"
#include "mkpractice/schema.h"

namespace mirolet::practice {

namespace {

using data::Date;
using data::Value;

constexpr int kFirstAccount = 1001;
constexpr int kFirstInvoiceNumber = 100001;

Value Int(std::int64_t v) {
  return Value{v};
}
Value Text(std::string v) {
  return Value{std::move(v)};
}
Value DateValue(Date d) {
  return Value{d};
}
Value Pence(std::int64_t pence) {
  return Value{data::Decimal{pence * 100}};
}

Date AddDays(Date d, int days) {
  return Date{d.days + days};
}

std::string TwoDigits(int v) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", v);
  return text;
}

std::string ClockText(int minutes) {
  return TwoDigits(minutes / 60) + ":" + TwoDigits(minutes % 60);
}

// A timestamp as the server reads it from text: "2024-03-01 10:15:00".
std::string TimestampText(Date d, int minutes) {
  int y = 0, m = 0, day = 0;
  d.ToYmd(y, m, day);
  return std::to_string(y) + "-" + TwoDigits(m) + "-" + TwoDigits(day) + " " + ClockText(minutes) +
         ":00";
}

// Where a text's characters start: every byte in Windows-1252, the bytes that do not continue a
// character in UTF-8.
bool StartsCharacter(char byte, bool utf8) {
  return !utf8 || (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
}

// Characters, as a column's length counts them.
std::size_t Characters(const std::string& text, bool utf8) {
  std::size_t count = 0;
  for (const char byte : text) count += StartsCharacter(byte, utf8) ? 1 : 0;
  return count;
}

// The text cut to `length` characters, never inside one; a practice of either set thus holds the
// same texts.
std::string Fit(std::string text, std::size_t length, bool utf8) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!StartsCharacter(text[i], utf8)) continue;
    if (characters++ == length) {
      text.resize(i);
      break;
    }
  }
  return text;
}

struct Patient {
  int account = 0;
  std::string first, surname;
  Date registered;
};

// How often a patient comes: once, now and then, often or all the time.
enum class Visits { Once, Regular, Often, Constantly };

// A diary entry's place in time, relative to the practice's today.
enum class When { Past, Today, Future, Undated };

class PracticeWriter {
 public:
  PracticeWriter(data::Database& db, const PracticeOptions& options)
      : options_(options),
        utf8_(options.characterSet == "UTF8"),
        text_(Samples(options.characterSet)),
        random_(options.seed),
        today_(options.today ? *options.today : LocalToday()),
        output_(db, options.characterSet),
        order_(MakeRowOrder(options.layout, output_, kFirstInvoiceNumber, options.progress)) {}

  PracticeCounts Run() {
    companyCount_ = std::max(5, options_.patients / 50 + 3);
    for (int c = 1; c <= companyCount_; ++c) WriteCompany(c);
    const std::vector<Date> registered = RegistrationDays();
    WriteHouseEntries();
    int account = kFirstAccount;
    for (int i = 0; i < options_.patients; ++i) {
      WritePatient(i, account, registered[static_cast<std::size_t>(i)]);
      ++account;
      // Accounts of patients who have since been deleted leave gaps, some with diary
      // entries still pointing at them. The first gap is always there.
      if (i == 0 || random_.Percent(1)) {
        const int gap = i == 0 ? 1 : random_.Between(1, 3);
        if (i == 0 || random_.Percent(50)) WriteOrphanEntries(account);
        account += gap;
      }
      if (options_.progress && (i + 1) % 10000 == 0)
        options_.progress(std::to_string(i + 1) + " of " + std::to_string(options_.patients) +
                          " patients");
    }
    order_->Finish();
    output_.Finish();
    return output_.Counts();
  }

 private:
  // 0 <= result <= n, more often near n: half the draws even, half the larger of two, so the
  // last stretch is drawn three times as often as the first.
  int Recent(int n) {
    if (random_.Percent(50)) return random_.Between(0, n);
    const int a = random_.Between(0, n);
    const int b = random_.Between(0, n);
    return std::max(a, b);
  }
  // Days before today, from nearest to furthest, the nearer ones more often: a practice
  // grows busier year by year.
  int RecentDaysBack(int nearest, int furthest) { return furthest - Recent(furthest - nearest); }

  // Patients register over fifteen years, more of them lately; accounts are numbered in the
  // order they registered.
  std::vector<Date> RegistrationDays() {
    std::vector<int> back(static_cast<std::size_t>(options_.patients));
    for (int& days : back) days = RecentDaysBack(0, 15 * 365);
    std::sort(back.begin(), back.end(), std::greater<>());
    std::vector<Date> days;
    days.reserve(back.size());
    for (int b : back) days.push_back(AddDays(today_, -b));
    return days;
  }

  Visits DrawVisits() {
    const int roll = random_.Below(100);
    if (roll < 20) return Visits::Once;
    if (roll < 75) return Visits::Regular;
    if (roll < 95) return Visits::Often;
    return Visits::Constantly;
  }

  // About ten on average for both treatments and diary entries.
  int RecordCount(Visits visits, int once) {
    switch (visits) {
      case Visits::Once:
        return once;
      case Visits::Regular:
        return random_.Below(15);
      case Visits::Often:
        return random_.Between(10, 30);
      default:
        return random_.Between(30, 60);
    }
  }

  std::string Postcode() {
    static const char kLetters[] = "ABDEFGHJLNPQRSTUWXYZ";
    auto letter = [&] { return kLetters[random_.Below(static_cast<int>(sizeof kLetters) - 1)]; };
    std::string code;
    // One draw a statement: the compiler chooses the order in which operands of + are
    // worked out, and the same seed must give the same text everywhere.
    code += letter();
    code += letter();
    code += std::to_string(random_.Between(1, 29));
    code += " ";
    code += std::to_string(random_.Below(10));
    code += letter();
    code += letter();
    return code;
  }

  // Ofcom keeps 01632 960000-960999 for drama: no real line is called.
  std::string Phone() {
    const int line = random_.Below(1000);
    return "01632 960" + std::to_string(1000 + line).substr(1);
  }

  std::string Address() {
    const int house = random_.Between(1, 240);
    return std::to_string(house) + " " + random_.Pick(text_.streets);
  }

  void WriteCompany(int number) {
    const auto& bases = text_.companies;
    const std::size_t index = static_cast<std::size_t>(number - 1);
    std::string name = bases[index % bases.size()];
    if (index >= bases.size()) {
      const std::string suffix = " " + std::to_string(index / bases.size() + 1);
      name = Fit(name, 40 - suffix.size(), utf8_) + suffix;
    }
    output_.Write(PracticeTable::Companies,
                  {Int(number), Text(name), Text(Address()), Text(random_.Pick(text_.towns)),
                   Text(Postcode()), Text(Phone())});
  }

  // Most patients belong to a company, the big ones more often; some pay privately (no
  // company), and some carry a number HEALTHCO has no row for (0, or a company since
  // removed).
  Value CompanyOf(int index) {
    const int roll = random_.Below(100);
    if (index == 1 || (index > 2 && roll < 28)) return Value{};
    if (index == 2 || roll < 31)
      return Int(random_.Percent(30) ? 0 : companyCount_ + random_.Between(1, 5));
    const int a = random_.Below(companyCount_);
    const int b = random_.Below(companyCount_);
    return Int(1 + std::min(a, b));
  }

  void WritePatient(int index, int account, Date registered) {
    Patient p;
    p.account = account;
    const bool female = random_.Percent(52);
    p.first = random_.Pick(female ? text_.femaleFirst : text_.maleFirst);
    p.surname = random_.Pick(text_.surnames);
    p.registered = registered;
    const Value company = CompanyOf(index);
    const Value policy = data::IsNull(company)
                             ? Value{}
                             : Text("P" + std::to_string(random_.Between(100000, 999999)));
    order_->Add(PracticeTable::Patients, p.registered,
                {Int(account), company,
                 Text(random_.Pick(female ? text_.femaleTitles : text_.maleTitles)), Text(p.first),
                 Text(p.surname), DateValue(AddDays(today_, -random_.Between(5 * 365, 90 * 365))),
                 Text(female ? "F" : "M"), Text(Address()), Text(random_.Pick(text_.towns)),
                 Text(Postcode()), Text(Phone()), policy, DateValue(p.registered)});
    const Visits visits = DrawVisits();
    WriteTreatments(p, visits);
    WriteDiary(p, index, visits);
  }

  // The day the practice saves a record: the day it happens, or today for one booked ahead.
  Date Entered(Date day) const { return std::min(day, today_); }

  // Treatments come in courses of one to three visits within a fortnight, each course
  // invoiced once; the latest course is sometimes not invoiced yet. Each invoice is paid in
  // up to three instalments.
  void WriteTreatments(const Patient& p, Visits visits) {
    const Date earliest = std::max(p.registered, AddDays(today_, -6 * 365));
    const int span = today_.days - earliest.days;
    std::vector<std::vector<Date>> courses;
    for (int left = RecordCount(visits, 1); left > 0;) {
      const int size = std::min(left, random_.Between(1, 3));
      left -= size;
      const Date start = AddDays(earliest, Recent(span));
      std::vector<Date> visits;
      for (int k = 0; k < size; ++k)
        visits.push_back(std::min(AddDays(start, random_.Between(0, 14)), today_));
      std::sort(visits.begin(), visits.end());
      courses.push_back(std::move(visits));
    }
    std::sort(courses.begin(), courses.end());
    // Now and then the latest course is booked ahead.
    if (!courses.empty() && random_.Percent(3)) {
      const int ahead = random_.Between(1, 60);
      for (Date& visit : courses.back()) visit = AddDays(today_, ahead + random_.Between(0, 14));
      std::sort(courses.back().begin(), courses.back().end());
    }

    for (std::size_t c = 0; c < courses.size(); ++c) {
      const std::vector<Date>& visits = courses[c];
      const bool invoiced = !(c + 1 == courses.size() && random_.Percent(25));
      const int invoiceNumber = invoiced ? nextInvoice_++ : 0;
      double total = 0;
      std::int64_t totalPence = 0;
      for (const Date visit : visits) {
        const TreatmentItem& item = random_.Pick(text_.treatments);
        const double charge = item.pence / 100.0;
        total += charge;
        totalPence += item.pence;
        order_->Add(
            PracticeTable::Treatments, Entered(visit),
            {Value{}, Int(p.account), DateValue(visit), Text(item.code), Text(item.description),
             Value{charge}, invoiced ? Int(invoiceNumber) : Value{}});
      }
      const Date invoiceDate = visits.back();
      if (!invoiced) continue;
      // Now and then a discount makes the invoice differ from its treatments.
      if (random_.Percent(4)) {
        total -= 5.0;
        totalPence -= 500;
      }
      order_->Add(
          PracticeTable::Invoices, Entered(invoiceDate),
          {Value{}, Int(p.account), Int(invoiceNumber), DateValue(invoiceDate), Value{total}});
      WritePayments(p, invoiceNumber, invoiceDate, totalPence);
    }
    // A deposit taken against no invoice.
    if (random_.Percent(3))
      order_->Add(PracticeTable::Payments, p.registered,
                  {Value{}, Int(p.account), DateValue(p.registered),
                   Pence(random_.Percent(50) ? 2000 : 5000), Text("Cash"), Value{}});
  }

  void WritePayments(const Patient& p, int invoiceNumber, Date invoiceDate,
                     std::int64_t totalPence) {
    const int roll = random_.Below(100);
    const int instalments = roll < 5 ? 0 : roll < 45 ? 1 : roll < 83 ? 2 : 3;
    if (instalments == 0) return;
    std::int64_t paid = totalPence;
    if (random_.Percent(8)) {
      const int difference = random_.Between(1, 2000);
      paid =
          random_.Percent(70) ? std::max<std::int64_t>(100, paid - difference) : paid + difference;
    }
    std::int64_t left = paid;
    Date when = invoiceDate;
    const std::string& method = random_.Pick(text_.payMethods);
    for (int k = 0; k < instalments; ++k) {
      const std::int64_t amount = k + 1 == instalments ? left : paid / instalments;
      left -= amount;
      // Paid by today, unless the invoice itself lies ahead.
      when = std::min(AddDays(when, random_.Between(0, 45)), std::max(today_, invoiceDate));
      // Some payments are booked against the wrong invoice: none, another account's, or a
      // number no invoice has.
      Value number = Int(invoiceNumber);
      if (random_.Percent(4)) {
        const int kind = random_.Below(3);
        if (kind == 0)
          number = Value{};
        else if (kind == 1 && nextInvoice_ - kFirstInvoiceNumber > 100)
          number = Int(nextInvoice_ - random_.Between(25, 60));
        else
          number = Int(0);
      }
      order_->Add(PracticeTable::Payments, Entered(when),
                  {Value{}, Int(p.account), DateValue(when), Pence(amount), Text(method), number});
    }
  }

  When RandomWhen() {
    const int roll = random_.Below(100);
    if (roll < 2) return When::Undated;
    if (roll < 5) return When::Today;
    if (roll < 17) return When::Future;
    return When::Past;
  }

  Date DayOf(When when) {
    switch (when) {
      case When::Today:
        return today_;
      case When::Future:
        return AddDays(today_, random_.Between(1, 180));
      default:
        return AddDays(today_, -RecentDaysBack(1, 3 * 365));
    }
  }

  std::string Subject(const Patient& p) {
    if (random_.Below(200) == 0) {
      // The odd one fills the column to its last byte.
      std::string subject =
          random_.Pick(text_.appointmentKinds) + " - " + p.first + " " + p.surname + ": ";
      while (Characters(subject, utf8_) < 257)
        subject += random_.Pick(text_.appointmentNotes) + "; ";
      return Fit(subject, 257, utf8_);
    }
    std::string subject = random_.Pick(text_.appointmentKinds) + " - " + p.first + " " + p.surname;
    if (random_.Percent(10)) subject += " (" + random_.Pick(text_.appointmentNotes) + ")";
    return subject;
  }

  // account empty: an entry of nobody's; contact empty: not a patient's.
  void WriteEntry(const Value& account, When when, std::string subject, std::string contact) {
    const bool undated = when == When::Undated;
    const Date day = undated ? AddDays(today_, -random_.Between(0, 30)) : DayOf(when);
    const bool past = !undated && day < today_;
    const int start = random_.Between(8 * 4, 17 * 4) * 15;
    static const std::vector<int> kLengths = {15, 20, 30, 45, 60};
    const int end = start + random_.Pick(kLengths);
    const Date created = AddDays(day, -random_.Between(1, 60));
    const int timesAltered = random_.Percent(80) ? 0 : random_.Between(1, 4);
    const Date altered = timesAltered == 0 ? created : AddDays(created, random_.Between(0, 20));
    const bool reminder = !undated && random_.Percent(30);
    const bool patient = !contact.empty();
    const Value dateValue = undated ? Value{} : DateValue(day);
    order_->Add(PracticeTable::Diary, Entered(created),
                {account,
                 Int(random_.Between(1, 6)),
                 dateValue,
                 Text(std::move(subject)),
                 Text(random_.Pick(text_.locations)),
                 dateValue,
                 dateValue,
                 undated ? Value{} : Text(ClockText(start)),
                 undated ? Value{} : Text(ClockText(end)),
                 Text(random_.Pick(text_.staff)),
                 Text(TimestampText(created, random_.Between(8 * 60, 18 * 60))),
                 Int(past ? 100 : 0),
                 Int(past ? 2 : 0),
                 Text(undated   ? "Task"
                      : patient ? "Appointment"
                                : "Meeting"),
                 patient ? Text(Fit(contact, 60, utf8_)) : Value{},
                 Int(random_.Pick(text_.colours)),
                 random_.Percent(10) ? Text(random_.Pick(text_.appointmentNotes)) : Value{},
                 Int(undated ? 1 : 0),
                 Int(past ? 1 : 0),
                 Int(reminder ? 1 : 0),
                 reminder ? Text("09:00") : Value{},
                 reminder ? DateValue(AddDays(day, -1)) : Value{},
                 Text(random_.Pick(text_.categories)),
                 Text(TimestampText(altered, random_.Between(8 * 60, 18 * 60))),
                 Int(timesAltered)});
  }

  void WriteDiary(const Patient& p, int index, Visits visits) {
    // The first patient always has an entry of each kind, so that even a tiny practice has
    // them.
    static constexpr When kFirst[] = {When::Past, When::Today, When::Future, When::Undated};
    const int count =
        index == 0 ? random_.Between(4, 12) : RecordCount(visits, random_.Between(1, 2));
    for (int e = 0; e < count; ++e) {
      const When when = index == 0 && e < 4 ? kFirst[e] : RandomWhen();
      WriteEntry(Int(p.account), when, Subject(p), p.first + " " + p.surname);
    }
    // Meetings and jobs of the practice itself: account 0, or none at all.
    if (random_.Percent(5)) WriteHouseEntry(Int(0), RandomWhen());
    if (random_.Percent(2)) WriteHouseEntry(Value{}, RandomWhen());
  }

  void WriteHouseEntry(const Value& account, When when) {
    WriteEntry(account, when, random_.Pick(text_.houseSubjects), "");
  }

  void WriteHouseEntries() {
    for (When when : {When::Past, When::Today, When::Future, When::Undated})
      WriteHouseEntry(Int(0), when);
    for (When when : {When::Past, When::Today, When::Future}) WriteHouseEntry(Value{}, when);
  }

  // Entries of a patient whose record has gone.
  void WriteOrphanEntries(int account) {
    Patient p;
    p.account = account;
    p.first = random_.Pick(text_.maleFirst);
    p.surname = random_.Pick(text_.surnames);
    const int count = random_.Between(1, 3);
    for (int e = 0; e < count; ++e) {
      const When when = e == 0 ? When::Past : RandomWhen();
      WriteEntry(Int(account), when, Subject(p), p.first + " " + p.surname);
    }
  }

  const PracticeOptions& options_;
  const bool utf8_;  // the practice's text is UTF-8, not Windows-1252
  const SampleText& text_;
  Random random_;
  Date today_;
  PracticeOutput output_;
  std::unique_ptr<RowOrder> order_;
  int companyCount_ = 0;
  int nextInvoice_ = kFirstInvoiceNumber;
};

}  // namespace

data::Date LocalToday() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return data::Date::FromYmd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

PracticeCounts FillPractice(data::Database& db, const PracticeOptions& options) {
  if (options.patients < 0) throw std::invalid_argument("the number of patients is negative");
  SetPracticeIndexesActive(db, false);
  PracticeCounts counts;
  try {
    PracticeWriter writer(db, options);
    counts = writer.Run();
  } catch (...) {
    try {
      SetPracticeIndexesActive(db, true);
    } catch (const std::exception&) {
      // The first error is the one to tell.
    }
    throw;
  }
  SetPracticeIndexesActive(db, true);
  return counts;
}

}  // namespace mirolet::practice
