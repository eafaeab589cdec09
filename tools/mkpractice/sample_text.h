#pragma once
// The words a generated practice is made of, in the bytes of the practice's character set
// (names with accents, pound signs), so that the programs meet the text a real practice stores.

#include <string>
#include <vector>

namespace mirolet::practice {

struct TreatmentItem {
  std::string code;
  std::string description;
  int pence;
};

struct SampleText {
  std::vector<std::string> femaleFirst, maleFirst, surnames;
  std::vector<std::string> femaleTitles, maleTitles;
  std::vector<std::string> streets, towns;
  std::vector<std::string> companies;  // base names; numbered when a practice needs more
  std::vector<TreatmentItem> treatments;
  std::vector<std::string> appointmentKinds, appointmentNotes, houseSubjects;
  std::vector<std::string> locations, staff, activityTypes, categories, payMethods;
  std::vector<int> colours;
};

// characterSet: UTF8 gives UTF-8 bytes; NONE and WIN1252 the practice product's Windows-1252.
const SampleText& Samples(const std::string& characterSet = "NONE");

}  // namespace mirolet::practice
