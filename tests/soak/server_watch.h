#pragma once
// What the long day leaves behind: this process's memory, and what the server's monitoring
// tables show of the day's connections.

#include <cstdint>
#include <memory>
#include <string>

#include "data/database.h"

namespace mirolet::soak {

// This process's resident memory in kilobytes.
long ResidentKb();

struct ServerUse {
  long attachments = 0;
  long statements = 0;
  long transactions = 0;
};

// Watches one database from a connection of its own; that connection and `ignored` (the one
// that created the database) are not counted.
class ServerWatch {
 public:
  ServerWatch(const std::string& target, std::int64_t ignored);
  ServerUse Now();

 private:
  std::unique_ptr<data::Database> db_;
  std::int64_t ignored_;
};

// The server's number for a connection.
std::int64_t ConnectionId(data::Database& db);

}  // namespace mirolet::soak
