// mkpractice: creates a practice database through the server and fills it with a made-up
// practice (see command_line.h for the options).

#include <chrono>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "data/database.h"
#include "data/error.h"
#include "mkpractice/command_line.h"
#include "mkpractice/forced_writes.h"
#include "mkpractice/generator.h"
#include "mkpractice/schema.h"

namespace {

using mirolet::practice::CommandLine;

// Refuses a database that is already there, or drops it with --force.
void DropExisting(const CommandLine& line, const std::string& target) {
  mirolet::data::Database existing;
  existing.SetDatabaseName(target);
  existing.SetParam("user_name", line.user);
  existing.SetParam("password", line.password);
  try {
    existing.Open();
  } catch (const mirolet::data::Error&) {
    // Most likely no such file; if one is there all the same, creating it says so.
    return;
  }
  if (!line.force)
    throw mirolet::data::Error(target + " already exists; use --force to replace it");
  existing.DropDatabase();
}

int Run(const CommandLine& line) {
  const std::string target = line.server + ":" + line.path;
  const auto started = std::chrono::steady_clock::now();
  DropExisting(line, target);

  mirolet::data::Database db;
  db.CreateDatabase(target, line.user, line.password, 8192, line.characterSet);
  mirolet::practice::PracticeCounts counts;
  try {
    // The server changes the setting safely only while nobody else is attached.
    db.Close();
    db.SetParam("user_name", line.user);
    db.SetParam("password", line.password);
    mirolet::practice::SetForcedWrites(target, line.user, line.password, false);
    db.Open();
    mirolet::practice::CreatePracticeSchema(db);
    mirolet::practice::PracticeOptions options;
    options.patients = line.patients;
    options.seed = line.seed;
    options.layout = line.layout;
    options.characterSet = line.characterSet;
    // A large practice takes a minute or more: say now and then how far it has got.
    if (line.patients >= 20000)
      options.progress = [](const std::string& message) {
        std::cerr << "mkpractice: " << message << "\n";
      };
    counts = mirolet::practice::FillPractice(db, options);
    db.Close();
  } catch (...) {
    // A half-built practice would only be mistaken for a whole one later.
    try {
      if (!db.Connected()) db.Open();
      db.DropDatabase();
    } catch (const std::exception&) {
    }
    throw;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  char elapsed[32];
  std::snprintf(elapsed, sizeof elapsed, "%.1f", seconds);
  std::cout << "mkpractice: " << target << " (" << mirolet::practice::LayoutName(line.layout)
            << " layout): " << counts.companies << " HEALTHCO, " << counts.patients << " PATPER, "
            << counts.treatments << " PATTREAT, " << counts.payments << " PAYMENT, "
            << counts.invoices << " INVOICE, " << counts.diaryEntries << " DIARYTWO rows in "
            << elapsed << " s" << std::endl;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CommandLine line;
  try {
    line = mirolet::practice::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& e) {
    std::cerr << "mkpractice: " << e.what() << "\n" << mirolet::practice::kUsage;
    return 2;
  }
  if (line.help) {
    std::cout << mirolet::practice::kUsage;
    return 0;
  }
  try {
    return Run(line);
  } catch (const std::exception& e) {
    std::cerr << "mkpractice: " << e.what() << std::endl;
    return 1;
  }
}
