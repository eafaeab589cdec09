/*
 * Builds the word lists for generated practices in two encodings and hands out the one that suits
 * the character set. Make runs every text through an Encoder, so both versions have the same
 * entries at the same positions and differ only in their bytes. Samples keeps both for the life of
 * the program and returns a reference to one of them.
 */
#include "mkpractice/sample_text.h"

#include "mkpractice/windows1252.h"

namespace mirolet::practice {

namespace {

// The word lists are written in UTF-8; each becomes the practice's bytes once.
struct Encoder {
  bool utf8;
  std::string operator()(std::string_view text) const {
    // In Windows-1252 "é" is the one byte E9 and in UTF-8 the two bytes C3 A9, so the same word
    // can differ in byte length between the two versions. The literals have to reach the program
    // as UTF-8 for either branch to be right.
    return utf8 ? std::string(text) : ToWindows1252(text);
  }
  // Picked when a braced list of words is passed; it calls the single-text overload for each and
  // keeps their order.
  std::vector<std::string> operator()(const std::vector<std::string_view>& texts) const {
    std::vector<std::string> out;
    out.reserve(texts.size());
    for (std::string_view text : texts) out.push_back((*this)(text));
    return out;
  }
};

// Random::Pick chooses by position and list length, so adding, removing or moving an entry changes
// what a given seed picks. No list may be left empty, because Pick would then take a remainder by
// zero.
SampleText Make(Encoder encode) {
  SampleText s;
  // A name added here needs letters that Windows-1252 has: "ë" and "é" are in it, the Polish "ł"
  // is not.
  s.femaleFirst =
      encode({"Olivia", "Amelia", "Emily",  "Sophie",   "Jessica", "Zoë",   "Renée", "Chloé",
              "Siân",   "Anaïs",  "Hélène", "Margaret", "Susan",   "Priya", "Aoife", "Inés",
              "Agnès",  "Céline", "Ruth",   "Grace",    "Hannah",  "Mary",  "Joan",  "Léa"});
  s.maleFirst =
      encode({"James",  "Oliver",   "Thomas", "William", "Harry",  "George",   "Jack", "Seán",
              "José",   "François", "Björn",  "Rhys",    "Dafydd", "Mohammed", "Raj",  "Piotr",
              "Jürgen", "Noël",     "André",  "Luis",    "David",  "Peter",    "John", "Michael"});
  // Apostrophes, hyphens and a long double-barrelled name are among them. The longest,
  // "Ashworth-Pemberton-Smythe", has 25 characters, and SURNAME takes 30.
  s.surnames = encode({"Smith",
                       "Jones",
                       "Williams",
                       "Taylor",
                       "Brown",
                       "Davies",
                       "Evans",
                       "Wilson",
                       "Thomas",
                       "Johnson",
                       "Roberts",
                       "Robinson",
                       "Thompson",
                       "Wright",
                       "Walker",
                       "White",
                       "Edwards",
                       "Hughes",
                       "Green",
                       "Hall",
                       "O'Brien",
                       "O'Connor",
                       "McDonald",
                       "Brontë",
                       "Müller",
                       "Núñez",
                       "Lefèvre",
                       "Gómez",
                       "Dupré",
                       "Ødegaard",
                       "Ferreira",
                       "Kowalski",
                       "Patel",
                       "Khan",
                       "Singh",
                       "Nguyen",
                       "Fitzgerald-Browne",
                       "Ashworth-Pemberton-Smythe"});
  s.femaleTitles = encode({"Mrs", "Miss", "Ms", "Dr"});
  // The repeated "Mr" is a weight: an even pick gives it in 3 cases of 5, and "Dr" and "Rev" in 1
  // of 5 each.
  s.maleTitles = encode({"Mr", "Mr", "Mr", "Dr", "Rev"});
  s.streets = encode({"High Street", "Church Road", "Station Road", "Mill Lane", "Victoria Road",
                      "Green Lane", "Manor Road", "Park Avenue", "Kings Road", "Queen's Drive",
                      "Château Close", "Beaumont Rise", "Café Row", "The Crescent"});
  s.towns =
      encode({"Bristol", "Bath", "Cardiff", "Leeds", "York", "Norwich", "Exeter", "Truro",
              "St Hélier", "Chester", "Durham", "Brighton", "Swansea", "Inverness", "Carlisle"});
  // The longest name has 29 characters, which leaves 11 of the 40 in HEALTHCO.NAME for a number
  // added to it.
  s.companies =
      encode({"Albion Health",       "Crown Medical Assurance", "Thames Valley Health",
              "Pennine Mutual",      "Caledonian Care",         "Severn Provident",
              "Wessex Health Plan",  "Ridgeway Assurance",      "Northumbria Mutual",
              "Clifton Medical",     "Santé Plus Assurance",    "Café & Catering Workers' Fund",
              "Mercia Healthcare",   "Britannia Dental Plan",   "Cotswold Friendly Society",
              "Anglia Health Trust", "Kestrel Insurance",       "Harbour Life & Health",
              "Dentalcare £5 Plan",  "Ulster Provident",        "Lakeland Benefit Society",
              "Pembroke Medical",    "Solent Health",           "Chiltern Assurance",
              "Fenland Mutual"});
  // Prices are whole pence, so 4250 is £42.50. The codes are not encoded because they are plain
  // ASCII, the same bytes in both sets, and they have to fit the 10 characters of ITEMCODE. The
  // long dash in some descriptions is the single byte 97 in Windows-1252 but three bytes in UTF-8.
  s.treatments = {
      {"EXAM", encode("Examination"), 3500},
      {"SCALE", encode("Scale and polish"), 4250},
      {"XRAY", encode("X-ray (bitewing)"), 1875},
      {"FILL", encode("Filling — amalgam"), 6000},
      {"COMP", encode("Composite filling"), 8550},
      {"EXT", encode("Extraction"), 7500},
      {"RCT", encode("Root canal treatment"), 32000},
      {"CRWN", encode("Crown — porcelain bonded"), 52500},
      {"HYG", encode("Hygienist visit"), 4795},
      {"PHYS", encode("Physiotherapy session"), 5500},
      {"CONS", encode("Consultation"), 6500},
      {"WHITE", encode("Whitening (£199.99 offer)"), 19999},
      {"MOULD", encode("Impressions & moulds"), 2210},
      {"REV", encode("Réview appointment"), 1500},
  };
  s.appointmentKinds =
      encode({"Check-up", "Hygienist", "Extraction", "Root canal — stage 1", "Crown fitting",
              "Follow-up", "Consultation", "Physio review", "Recall", "Emergency — toothache",
              "Orthodontic réview", "Post-op check"});
  s.appointmentNotes =
      encode({"deposit £20 paid", "prefers mornings", "nervous patient", "bring X-rays",
              "interpreter: français", "call to confirm", "£35 outstanding"});
  s.houseSubjects =
      encode({"Staff meeting", "Practice café lunch", "Équipement service", "Fire drill",
              "Team training — £ budget review", "Supplier visit", "Bank holiday cover"});
  s.locations = encode({"Surgery 1", "Surgery 2", "Hygiene room", "Physio suite", "Salle B"});
  s.staff = encode({"RECEPTION", "ADMIN", "Hélène", "DRJONES", "Seán"});
  s.activityTypes = encode({"Appointment", "Recall", "Meeting", "Task", "Reminder"});
  s.categories = encode({"NHS", "Private", "Insurance", "Internal"});
  s.payMethods = encode({"Cash", "Cheque", "Card", "BACS", "Insurer"});
  // Plain integers, the same in both versions.
  s.colours = {16777215, 15451300, 12632256, 8454143, 16744576};
  return s;
}

}  // namespace

const SampleText& Samples(const std::string& characterSet) {
  // Both versions are built on the first call, whichever is asked for; later calls only choose.
  // The language makes this first construction happen once even when threads call together.
  static const SampleText windows1252 = Make(Encoder{false});
  static const SampleText utf8 = Make(Encoder{true});
  // The comparison is exact: "utf8" in lower case, like any other name, gets the Windows-1252
  // text.
  return characterSet == "UTF8" ? utf8 : windows1252;
}

}  // namespace mirolet::practice
