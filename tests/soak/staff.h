#pragma once
// Staff at work on both tools: logins, loads, sorts and filters in the main windows, and in
// the diary tool a patient's appointments opened, edited, deleted and closed again. Every edit
// and delete goes into the journal with what the window said of it.

#include <QString>

#include <random>
#include <string>
#include <vector>

#include "journal.h"

namespace mirolet::grid {
class DataGrid;
}
namespace mirolet::insurance {
class TfrmMain;
}
namespace mirolet::diarystats {
class TfrmMain;
class TfrmDiaryDetails;
}  // namespace mirolet::diarystats

namespace mirolet::soak {

class OtherUser;

class Staff {
 public:
  Staff(insurance::TfrmMain& payments, diarystats::TfrmMain& diary, OtherUser& otherUser,
        QString practicePath, unsigned seed);

  // One thing a member of staff does, chosen at random.
  void Act();
  void LogInPayments();
  void LogInDiary();

  const std::vector<JournalEntry>& Journal() const { return journal_; }
  // Boxes and states no step should have met.
  const std::vector<std::string>& Problems() const { return problems_; }
  long Actions() const { return actions_; }
  long DetailsOpened() const { return detailsOpened_; }

 private:
  void Sort(grid::DataGrid& grid);
  void Filter(grid::DataGrid& grid);
  void OpenDetails();
  void WorkOn(diarystats::TfrmDiaryDetails& details);
  void EditOne(diarystats::TfrmDiaryDetails& details);
  void DeleteOne(diarystats::TfrmDiaryDetails& details);
  void CloseDetails(diarystats::TfrmDiaryDetails& details);
  bool ClickRow(grid::DataGrid& grid, int row, const QString& column);
  int Pick(int count) { return static_cast<int>(random_() % static_cast<unsigned>(count)); }
  void Problem(const std::string& what) { problems_.push_back(what); }

  insurance::TfrmMain& payments_;
  diarystats::TfrmMain& diary_;
  OtherUser& otherUser_;
  QString practicePath_;
  std::mt19937 random_;
  std::vector<JournalEntry> journal_;
  std::vector<std::string> problems_;
  long actions_ = 0;
  long detailsOpened_ = 0;
  long typed_ = 0;
};

}  // namespace mirolet::soak
