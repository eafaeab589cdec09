/*
 * Times calls through atomics shared by the calling thread and one watching thread. Watch
 * publishes the connection, a new call number and last the start time; destroying the returned
 * Call sets the start back to 0. Run polls these and aborts a call that has outlasted the timeout.
 */
#include "data/call_watchdog.h"

#include <algorithm>

namespace mirolet::data {

CallWatchdog::CallWatchdog(std::function<void(ApiHandle)> abort) : abort_(std::move(abort)) {}

CallWatchdog::~CallWatchdog() {
  if (thread_.joinable()) {
    thread_.request_stop();
    thread_.join();
  }
}

std::int64_t CallWatchdog::Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void CallWatchdog::SetTimeout(std::chrono::milliseconds timeout) {
  timeoutNs_.store(std::chrono::nanoseconds(timeout).count());
  if (timeout.count() > 0 && !thread_.joinable())
    thread_ = std::jthread([this](std::stop_token stop) { Run(stop); });
}

CallWatchdog::Call CallWatchdog::Watch(ApiHandle connection) {
  // Cleared before the timeout test, so an unwatched call does not inherit the previous call's
  // result.
  ended_.store(false);
  if (timeoutNs_.load(std::memory_order_relaxed) <= 0) return Call(nullptr);
  connection_.store(connection);
  number_.fetch_add(1);
  startedNs_.store(Now());
  return Call(this);
}

CallWatchdog::Call::~Call() {
  if (watchdog_ != nullptr) watchdog_->startedNs_.store(0);
}

void CallWatchdog::Run(std::stop_token stop) {
  std::uint64_t aborted = 0;  // one abort a call
  std::unique_lock lock(mutex_);
  while (!stop.stop_requested()) {
    const std::int64_t timeout = timeoutNs_.load();
    // A 2-second timeout is looked at each 500 ms, a 60-second one each second.
    const auto look =
        std::chrono::nanoseconds(std::clamp<std::int64_t>(timeout / 4, 10'000'000, 1'000'000'000));
    // The predicate stays false, so the sleep ends by time or by the stop request.
    wake_.wait_for(lock, stop, look, [] { return false; });
    if (stop.stop_requested() || timeout <= 0) continue;
    const std::uint64_t number = number_.load();
    const std::int64_t started = startedNs_.load();
    if (started == 0 || number == aborted || Now() - started < timeout) continue;
    // Still the same call, still running.
    if (number_.load() != number || startedNs_.load() == 0) continue;
    aborted = number;
    // Set before the abort, so the failing call already finds it true.
    ended_.store(true);
    abort_(connection_.load());
  }
}

}  // namespace mirolet::data
