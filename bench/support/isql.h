#pragma once
// The client tools' path: isql-fb running a statement with its output discarded.

#include <string>

namespace mirolet::bench {

class Isql {
 public:
  // Writes the statement into a script of its own (removed when this goes).
  Isql(std::string target, std::string user, std::string password, const std::string& sql);
  ~Isql();
  Isql(const Isql&) = delete;
  Isql& operator=(const Isql&) = delete;

  // Starts isql-fb on the script, output to /dev/null, and waits for it: process start,
  // attach, prepare, execute, fetch and format every row, detach. Throws when it fails.
  void Run() const;

 private:
  std::string target_, user_, password_;
  std::string script_;
};

}  // namespace mirolet::bench
