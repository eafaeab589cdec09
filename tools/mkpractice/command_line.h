/*
 * Carries the parsed arguments from ParseCommandLine to main, which prints kUsage and stops when
 * help is set, prints it after the error when parsing throws, and otherwise builds the database
 * from the fields. The defaults below also stand in the text of kUsage, so change both together.
 */
#pragma once
// The command line of mkpractice.

#include <string>
#include <vector>

#include "mkpractice/layout.h"

namespace mirolet::practice {

struct CommandLine {
  std::string path;  // the database file, as the server sees it
  // Negative until a number is given; FillPractice throws on a negative count, while 0 passes and
  // still writes companies and house entries.
  int patients = -1;
  unsigned seed = 1;
  Layout layout = Layout::Realistic;
  std::string user = "DEMO";
  std::string password = "demo";
  std::string server = "localhost";
  // The generator counts characters by UTF-8 rules only when this is exactly "UTF8".
  std::string characterSet = "NONE";
  bool force = false;
  bool help = false;
};

inline constexpr const char* kUsage =
    "usage: mkpractice --path /abs/file.fdb --patients N [--seed S] [--user DEMO]\n"
    "                  [--password demo] [--server localhost] [--layout realistic|grouped]\n"
    "                  [--charset NONE|WIN1252|UTF8] [--force]\n"
    "Creates a practice database through the Firebird server <server>:<path> and fills it\n"
    "with N made-up patients; the same seed on the same day gives the same data (the diary\n"
    "lies around today). The server must be able to write the file's folder. An existing\n"
    "file is replaced only with --force.\n"
    "--layout realistic (the default) writes every table's records in date order across all\n"
    "patients, as a practice adds them; grouped writes one patient's records after another.\n"
    "--charset is the database's default character set, that of every text column: NONE (the\n"
    "default) and WIN1252 hold Windows-1252 bytes, UTF8 holds UTF-8.\n";

// Throws std::invalid_argument with a message for the user.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

}  // namespace mirolet::practice
