#pragma once
// Ends a call to the server that has had no answer for too long. The client library waits
// for ever on a server that accepts packets but does not answer (a hung machine, a network
// that drops without a reset); the calls are made on the user-interface thread, so such a call
// would freeze the window for as long as it hangs. A thread of the watchdog's own ends it
// through the abort callback (the client library's fb_cancel_operation, abort form, which
// closes the connection under the blocked call) and remembers that it did, so that the error
// the call then returns can say what happened.
//
// Marking a call costs two clock reads and atomic stores, no lock and no wake-up: a read of
// 100,000 rows marks as many fetches. The thread looks at the running call about four times
// a timeout (at least once a second), so a call is ended within a quarter of the time late.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>

#include "data/client_library.h"

namespace mirolet::data {

class CallWatchdog {
 public:
  // abort runs on the watchdog's thread with the connection of the call that timed out.
  explicit CallWatchdog(std::function<void(ApiHandle)> abort);
  ~CallWatchdog();
  CallWatchdog(const CallWatchdog&) = delete;
  CallWatchdog& operator=(const CallWatchdog&) = delete;

  // How long a call may wait for its answer; zero (the default) watches nothing.
  void SetTimeout(std::chrono::milliseconds timeout);

  // One call on the connection, from construction to destruction.
  class Call {
   public:
    Call(Call&& other) noexcept : watchdog_(other.watchdog_) { other.watchdog_ = nullptr; }
    ~Call();
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;
    Call& operator=(Call&&) = delete;

   private:
    friend class CallWatchdog;
    explicit Call(CallWatchdog* watchdog) : watchdog_(watchdog) {}
    CallWatchdog* watchdog_;
  };
  [[nodiscard]] Call Watch(ApiHandle connection);

  // Whether the watchdog ended the last call watched.
  bool EndedLastCall() const { return ended_.load(); }

 private:
  static std::int64_t Now();
  void Run(std::stop_token stop);

  std::function<void(ApiHandle)> abort_;
  std::atomic<std::int64_t> timeoutNs_{0};
  std::atomic<std::int64_t> startedNs_{0};  // 0: no call running
  std::atomic<std::uint64_t> number_{0};    // of the call running or last run
  std::atomic<ApiHandle> connection_{0};
  std::atomic<bool> ended_{false};
  std::mutex mutex_;  // for the thread's sleep only
  std::condition_variable_any wake_;
  std::jthread thread_;  // started when a timeout is first set
};

}  // namespace mirolet::data
