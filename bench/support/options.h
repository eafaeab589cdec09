#pragma once
// The command line every benchmark program shares.

#include <string>
#include <vector>

namespace mirolet::bench {

struct Options {
  std::vector<std::string> databases;  // file paths as the server sees them (--db, repeatable)
  std::string server = "localhost";
  std::string user = "DEMO";
  std::string password = "demo";
  int repeat = 5;                 // runs of each measurement; the median is reported
  std::string layout;             // how the practice was laid out, named in the figures (--layout)
  std::vector<std::string> rest;  // arguments the program reads itself

  // "server:path" of the i-th database.
  std::string Target(std::size_t i = 0) const;
};

// --db PATH (repeatable), --repeat N, --layout NAME, --server HOST, --user U, --password P;
// anything else
// goes to rest. Throws std::invalid_argument with a message for the user.
Options ParseOptions(int argc, char** argv);

}  // namespace mirolet::bench
