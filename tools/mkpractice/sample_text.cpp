#include "sample_text.h"

#include "windows1252.h"

namespace mirolet::practice {

namespace {

SampleText Make() {
  SampleText s;
  s.femaleFirst =
      ToWindows1252({"Olivia", "Amelia", "Emily",  "Sophie",   "Jessica", "Zoë",   "Renée", "Chloé",
                     "Siân",   "Anaïs",  "Hélène", "Margaret", "Susan",   "Priya", "Aoife", "Inés",
                     "Agnès",  "Céline", "Ruth",   "Grace",    "Hannah",  "Mary",  "Joan",  "Léa"});
  s.maleFirst = ToWindows1252({"James",  "Oliver",   "Thomas", "William",  "Harry",  "George",
                               "Jack",   "Seán",     "José",   "François", "Björn",  "Rhys",
                               "Dafydd", "Mohammed", "Raj",    "Piotr",    "Jürgen", "Noël",
                               "André",  "Luis",     "David",  "Peter",    "John",   "Michael"});
  s.surnames = ToWindows1252({"Smith",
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
  s.femaleTitles = ToWindows1252({"Mrs", "Miss", "Ms", "Dr"});
  s.maleTitles = ToWindows1252({"Mr", "Mr", "Mr", "Dr", "Rev"});
  s.streets =
      ToWindows1252({"High Street", "Church Road", "Station Road", "Mill Lane", "Victoria Road",
                     "Green Lane", "Manor Road", "Park Avenue", "Kings Road", "Queen's Drive",
                     "Château Close", "Beaumont Rise", "Café Row", "The Crescent"});
  s.towns = ToWindows1252({"Bristol", "Bath", "Cardiff", "Leeds", "York", "Norwich", "Exeter",
                           "Truro", "St Hélier", "Chester", "Durham", "Brighton", "Swansea",
                           "Inverness", "Carlisle"});
  s.companies = ToWindows1252(
      {"Albion Health",       "Crown Medical Assurance", "Thames Valley Health",
       "Pennine Mutual",      "Caledonian Care",         "Severn Provident",
       "Wessex Health Plan",  "Ridgeway Assurance",      "Northumbria Mutual",
       "Clifton Medical",     "Santé Plus Assurance",    "Café & Catering Workers' Fund",
       "Mercia Healthcare",   "Britannia Dental Plan",   "Cotswold Friendly Society",
       "Anglia Health Trust", "Kestrel Insurance",       "Harbour Life & Health",
       "Dentalcare £5 Plan",  "Ulster Provident",        "Lakeland Benefit Society",
       "Pembroke Medical",    "Solent Health",           "Chiltern Assurance",
       "Fenland Mutual"});
  s.treatments = {
      {"EXAM", ToWindows1252("Examination"), 3500},
      {"SCALE", ToWindows1252("Scale and polish"), 4250},
      {"XRAY", ToWindows1252("X-ray (bitewing)"), 1875},
      {"FILL", ToWindows1252("Filling — amalgam"), 6000},
      {"COMP", ToWindows1252("Composite filling"), 8550},
      {"EXT", ToWindows1252("Extraction"), 7500},
      {"RCT", ToWindows1252("Root canal treatment"), 32000},
      {"CRWN", ToWindows1252("Crown — porcelain bonded"), 52500},
      {"HYG", ToWindows1252("Hygienist visit"), 4795},
      {"PHYS", ToWindows1252("Physiotherapy session"), 5500},
      {"CONS", ToWindows1252("Consultation"), 6500},
      {"WHITE", ToWindows1252("Whitening (£199.99 offer)"), 19999},
      {"MOULD", ToWindows1252("Impressions & moulds"), 2210},
      {"REV", ToWindows1252("Réview appointment"), 1500},
  };
  s.appointmentKinds =
      ToWindows1252({"Check-up", "Hygienist", "Extraction", "Root canal — stage 1", "Crown fitting",
                     "Follow-up", "Consultation", "Physio review", "Recall",
                     "Emergency — toothache", "Orthodontic réview", "Post-op check"});
  s.appointmentNotes =
      ToWindows1252({"deposit £20 paid", "prefers mornings", "nervous patient", "bring X-rays",
                     "interpreter: français", "call to confirm", "£35 outstanding"});
  s.houseSubjects =
      ToWindows1252({"Staff meeting", "Practice café lunch", "Équipement service", "Fire drill",
                     "Team training — £ budget review", "Supplier visit", "Bank holiday cover"});
  s.locations =
      ToWindows1252({"Surgery 1", "Surgery 2", "Hygiene room", "Physio suite", "Salle B"});
  s.staff = ToWindows1252({"RECEPTION", "ADMIN", "Hélène", "DRJONES", "Seán"});
  s.activityTypes = ToWindows1252({"Appointment", "Recall", "Meeting", "Task", "Reminder"});
  s.categories = ToWindows1252({"NHS", "Private", "Insurance", "Internal"});
  s.payMethods = ToWindows1252({"Cash", "Cheque", "Card", "BACS", "Insurer"});
  s.colours = {16777215, 15451300, 12632256, 8454143, 16744576};
  return s;
}

}  // namespace

const SampleText& Samples() {
  static const SampleText samples = Make();
  return samples;
}

}  // namespace mirolet::practice
