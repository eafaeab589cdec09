/*
 * Turns the program's arguments into a CommandLine, throwing std::invalid_argument with a message
 * for the user at the first thing it cannot accept. One pass over the arguments fills in the
 * values, checking numbers, character set and layout on the way. What must be present is checked
 * only after the pass, so options may come in any order.
 */
#include "mkpractice/command_line.h"

#include <charconv>
#include <optional>
#include <stdexcept>
#include <string>

namespace mirolet::practice {

namespace {

template <class T>
T Number(const std::string& option, const std::string& text) {
  T value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that does not fit, so "12x" is caught by the end
  // check. For an unsigned type "-5" is refused, as is a number too large for T.
  if (error != std::errc{} || end != text.data() + text.size() || text.empty())
    throw std::invalid_argument(option + " needs a whole number, not \"" + text + "\"");
  return value;
}

// Account and invoice numbers stay well inside 32 bits up to this size.
constexpr unsigned kMostPatients = 10'000'000;

int Patients(const std::string& text) {
  const unsigned count = Number<unsigned>("--patients", text);
  // Compared while still unsigned, so the cast to int below cannot overflow.
  if (count > kMostPatients)
    throw std::invalid_argument("--patients must be at most " + std::to_string(kMostPatients));
  return static_cast<int>(count);
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
    if (option == "--force") {
      line.force = true;
      continue;
    }
    if (option == "--help" || option == "-h") {
      line.help = true;
      continue;
    }
    // From here on an option needs a value, so a last argument is an error whether or not its name
    // is known.
    if (i + 1 >= args.size()) {
      if (option.rfind("--", 0) == 0 && option != "--")
        throw std::invalid_argument(option + " needs a value");
      throw std::invalid_argument("unknown argument \"" + option + "\"");
    }
    // The next argument is taken whatever it looks like: "--path --force" makes "--force" the
    // path, which the check for a leading slash then refuses.
    const std::string& value = args[++i];
    if (option == "--path")
      line.path = value;
    else if (option == "--patients")
      line.patients = Patients(value);
    else if (option == "--seed")
      line.seed = Number<unsigned>(option, value);
    else if (option == "--user")
      line.user = value;
    else if (option == "--password")
      line.password = value;
    else if (option == "--server")
      line.server = value;
    else if (option == "--charset") {
      if (value != "NONE" && value != "WIN1252" && value != "UTF8")
        throw std::invalid_argument("--charset must be NONE, WIN1252 or UTF8, not \"" + value +
                                    "\"");
      line.characterSet = value;
    } else if (option == "--layout") {
      const std::optional<Layout> layout = LayoutNamed(value);
      if (!layout)
        throw std::invalid_argument("--layout must be realistic or grouped, not \"" + value + "\"");
      line.layout = *layout;
    } else
      throw std::invalid_argument("unknown argument \"" + option + "\"");
  }
  // Help needs no other option, but a bad argument anywhere has already thrown.
  if (line.help) return line;
  // Must come before the next check, because front() on an empty string is undefined.
  if (line.path.empty()) throw std::invalid_argument("--path is missing");
  if (line.path.front() != '/')
    throw std::invalid_argument("--path must be an absolute path, not \"" + line.path + "\"");
  // Patients never returns a negative number, so one here means the option was not given. Zero is
  // accepted.
  if (line.patients < 0) throw std::invalid_argument("--patients is missing");
  if (line.server.empty()) throw std::invalid_argument("--server must not be empty");
  return line;
}

}  // namespace mirolet::practice
