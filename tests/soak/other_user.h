#pragma once
// The third connection of the long day: another user of the practice who keeps changing,
// deleting and adding appointments and committing each change, on a thread of its own.

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

namespace mirolet::soak {

struct OtherUserCounts {
  long changes = 0;
  long deletes = 0;
  long inserts = 0;
  long conflicts = 0;  // refused because a window held the row
};

class OtherUser {
 public:
  explicit OtherUser(std::string target);
  ~OtherUser();  // stops and waits
  OtherUser(const OtherUser&) = delete;
  OtherUser& operator=(const OtherUser&) = delete;

  // The patient staff are looking at: most changes go to their appointments.
  void Focus(std::int32_t account) { focus_ = account; }
  // Stops, detaches and returns what was done; the error of a failure other than a conflict.
  OtherUserCounts Stop();
  const std::string& Failure() const { return failure_; }
  // The server's number for this user's connection.
  std::int64_t Connection() const { return connection_; }

 private:
  void Run();

  std::string target_;
  std::atomic<std::int32_t> focus_{0};
  std::atomic<bool> stop_{false};
  std::atomic<std::int64_t> connection_{0};
  OtherUserCounts counts_;
  std::string failure_;
  std::thread thread_;
};

}  // namespace mirolet::soak
