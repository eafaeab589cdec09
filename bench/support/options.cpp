/*
 * Turns the command line into Options in one pass; whatever is not given keeps its default.
 */
#include "options.h"

#include <stdexcept>

namespace mirolet::bench {

std::string Options::Target(std::size_t i) const {
  if (i >= databases.size()) throw std::invalid_argument("--db is missing");
  return server + ":" + databases[i];
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Moves i on to the value, so the loop does not read it as an option: with "--repeat 7" at 1
    // and 2, the next argument looked at is 3.
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw std::invalid_argument(arg + " needs a value");
      return argv[++i];
    };
    if (arg == "--db")
      options.databases.push_back(value());
    else if (arg == "--repeat")
      options.repeat = std::stoi(value());
    else if (arg == "--layout")
      options.layout = value();
    else if (arg == "--server")
      options.server = value();
    else if (arg == "--user")
      options.user = value();
    else if (arg == "--password")
      options.password = value();
    else
      options.rest.push_back(arg);
  }
  if (options.repeat < 1) throw std::invalid_argument("--repeat must be at least 1");
  return options;
}

}  // namespace mirolet::bench
