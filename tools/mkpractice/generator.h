#pragma once
// Fills a practice database (made by CreatePracticeSchema) with a made-up practice of any
// size. The same options give the same rows, on any machine.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "data/database.h"
#include "data/value.h"
#include "mkpractice/layout.h"

namespace mirolet::practice {

struct PracticeOptions {
  int patients = 2000;
  unsigned seed = 1;
  // The day the practice is seen from: diary entries lie before, on and after it. Empty:
  // today's local date (the server's current_date on this machine).
  std::optional<data::Date> today;
  Layout layout = Layout::Realistic;
  // The database's default character set (NONE, WIN1252 or UTF8): the bytes its text is in.
  std::string characterSet = "NONE";
  // Told now and then how far a long fill has got.
  std::function<void(const std::string& message)> progress;
};

struct PracticeCounts {
  std::int64_t companies = 0;
  std::int64_t patients = 0;
  std::int64_t treatments = 0;
  std::int64_t payments = 0;
  std::int64_t invoices = 0;
  std::int64_t diaryEntries = 0;
};

// Inserts the practice through prepared, batched statements and commits every few thousand
// rows. Rows per patient on average: ten treatments, eight payments, five invoices, ten
// diary entries; some patients come once, some many times, and the later years are busier
// than the earlier ones. Accounts are numbered in the order the patients registered. Both
// layouts hold the same records; the realistic one keeps the whole practice in memory (about 6
// kB a patient) until it writes it in date order, invoices numbered in that order. Besides the
// common case the practice always holds patients without a company and with a company number
// HEALTHCO lacks, diary entries in the past, today and the future, entries with account 0, a null
// account or no start date, entries of an account without a PATPER row, payments that match no
// treatment's invoice number or differ from the charge, and text beyond ASCII in the practice's
// set (in Windows-1252 é is byte 0xE9, £ is 0xA3; in UTF8 their UTF-8 bytes).
PracticeCounts FillPractice(data::Database& db, const PracticeOptions& options);

// Today's date in the local time zone.
data::Date LocalToday();

}  // namespace mirolet::practice
