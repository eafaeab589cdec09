#pragma once
// The thread that makes every call of one connection into the client library. The thread that
// uses the connection hands it one job at a time and waits for it (call_waiter.h): a job is an
// operation's calls, such as a prepare with its describes, or a read's execute and every fetch.
// The client library then never blocks the user-interface thread, and a job can be stopped or
// ended from the waiting thread while it runs.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "data/call_waiter.h"

namespace mirolet::data {

// How a call was ended from outside, if it was.
enum class CallEnd { None, NoAnswer, StopNotTaken, ProgramEnd };

// One job's state, shared by the connection's thread and its waiter.
class CallState final : public PendingCall {
 public:
  struct Setup {
    CallKind kind = CallKind::Working;
    std::string subject;
    // Zero: no deadline.
    std::chrono::milliseconds timeout{0};
    // fb_cancel_operation on the job's attachment with the given kind (raise or abort); none
    // while there is no attachment yet.
    std::function<void(int kind)> cancel;
    // A stop that ends the wait at once (a connect, which has no attachment to cancel yet).
    std::function<void()> abandon;
    std::function<void(PendingCall&)> tick;
  };
  explicit CallState(Setup setup);
  ~CallState() override;
  CallState(const CallState&) = delete;
  CallState& operator=(const CallState&) = delete;

  // The job's side, on the connection's thread.
  // Around each call into the client library: the deadline counts from the call's start.
  void ClientCallBegins();
  void ClientCallEnds();
  void SetRows(std::size_t rows) { rows_.store(rows, std::memory_order_relaxed); }
  bool StopAsked() const { return stopAskedNs_.load() != 0; }
  void Finish(std::exception_ptr failure);

  // The waiter's side.
  CallKind Kind() const override { return setup_.kind; }
  const std::string& Subject() const override { return setup_.subject; }
  std::size_t RowsSoFar() const override { return rows_.load(std::memory_order_relaxed); }
  bool WaitFor(std::chrono::milliseconds most) override;
  void Tick() override;
  void Stop() override;
  bool Stopping() const override { return StopAsked(); }
  bool StopNotTakenYet() const override;
  // Closes the connection under the call (the abort form of the cancel) and says why.
  void End(CallEnd why);
  // Ends the call when its server has not answered for the timeout.
  void KeepDeadlines();

  // Once the call is done.
  CallEnd EndedBy() const { return endedBy_.load(); }
  bool Abandoned() const { return abandoned_; }
  // The job's failure, taken out: the waiting thread alone holds it from then on.
  std::exception_ptr TakeFailure();

  // The time a stop has to end the call before a second stop closes the connection under it.
  static constexpr std::chrono::milliseconds kStopGrace{1000};

  // The job running on the calling thread (a connection's), or null.
  static CallState* Current();
  static void SetCurrent(CallState* call);

 private:
  static std::int64_t Now();
  bool Done() const;

  Setup setup_;
  mutable std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  bool abandoned_ = false;
  std::exception_ptr failure_;
  std::atomic<std::int64_t> callStartedNs_{0};  // 0: no client call running
  std::atomic<std::int64_t> stopAskedNs_{0};
  std::atomic<std::size_t> rows_{0};
  std::atomic<CallEnd> endedBy_{CallEnd::None};
};

class ConnectionThread {
 public:
  ConnectionThread();
  // Waits for the job under way, then stops the thread.
  ~ConnectionThread();
  ConnectionThread(const ConnectionThread&) = delete;
  ConnectionThread& operator=(const ConnectionThread&) = delete;

  // Runs job on the thread and waits through the waiter set (or blocks, with the deadlines
  // kept, when blocking is asked for: a destructor must not let the window handle events).
  // Rethrows the job's failure. On the thread itself (a job's own nested step) it just runs.
  enum class Wait { ThroughWaiter, Blocking };
  // The job and the call are kept by the thread until the job ends, also when the wait has
  // given it up (Abandon).
  void Run(const std::shared_ptr<CallState>& call, std::function<void()> job,
           Wait wait = Wait::ThroughWaiter);

  bool IsCurrent() const { return std::this_thread::get_id() == id_; }

  // Lets the thread finish the job under way on its own (a connect the user stopped) and
  // starts a fresh one for what comes next.
  void Abandon();

 private:
  struct Worker;
  std::shared_ptr<Worker> worker_;
  std::thread::id id_;
};

}  // namespace mirolet::data
