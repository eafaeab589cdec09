#include "data/connection_thread.h"

#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

#include "data/detail/client_api.h"

#include "data/error.h"

namespace mirolet::data {

namespace {

thread_local CallState* currentCall = nullptr;

CallWaiter* waiter = nullptr;

// The calls being waited for now (several when a wait is entered inside another), for
// EndAllCalls.
std::mutex waitedMutex;
std::vector<std::weak_ptr<CallState>> waited;

class Waited {
 public:
  explicit Waited(const std::shared_ptr<CallState>& call) : call_(call.get()) {
    const std::lock_guard lock(waitedMutex);
    waited.push_back(call);
  }
  ~Waited() {
    const std::lock_guard lock(waitedMutex);
    waited.erase(std::remove_if(waited.begin(), waited.end(),
                                [this](const std::weak_ptr<CallState>& w) {
                                  const auto locked = w.lock();
                                  return !locked || locked.get() == call_;
                                }),
                 waited.end());
  }
  Waited(const Waited&) = delete;
  Waited& operator=(const Waited&) = delete;

 private:
  const CallState* call_;
};

// Every call being waited for keeps its deadlines whichever wait is running: a wait entered
// inside another (an event handled meanwhile) must not hold the outer call's deadline off.
std::vector<std::shared_ptr<CallState>> CallsWaitedFor() {
  std::vector<std::shared_ptr<CallState>> calls;
  const std::lock_guard lock(waitedMutex);
  for (const auto& w : waited)
    if (auto call = w.lock()) calls.push_back(std::move(call));
  return calls;
}

void KeepEveryDeadline() {
  for (const auto& call : CallsWaitedFor()) call->KeepDeadlines();
}

// The wait of a thread that has nothing else to do: the deadlines are kept, and the progress
// notices told, every tenth of a second.
void BlockUntilDone(PendingCall& call) {
  while (!call.WaitFor(std::chrono::milliseconds(100))) call.Tick();
}

}  // namespace

void SetCallWaiter(CallWaiter* w) {
  waiter = w;
}

CallWaiter* CurrentCallWaiter() {
  return waiter;
}

void EndAllCalls() {
  for (const auto& call : CallsWaitedFor()) call->End(CallEnd::ProgramEnd);
}

// ---- CallState ------------------------------------------------------------------------------

CallState::CallState(Setup setup) : setup_(std::move(setup)) {}

CallState::~CallState() = default;

CallState* CallState::Current() {
  return currentCall;
}

void CallState::SetCurrent(CallState* call) {
  currentCall = call;
}

std::int64_t CallState::Now() {
  // Never 0, which marks "none".
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
             .count() |
         1;
}

void CallState::ClientCallBegins() {
  callStartedNs_.store(Now());
}

void CallState::ClientCallEnds() {
  callStartedNs_.store(0);
}

void CallState::Finish(std::exception_ptr failure) {
  {
    const std::lock_guard lock(mutex_);
    failure_ = std::move(failure);
    finished_ = true;
  }
  done_.notify_all();
}

std::exception_ptr CallState::TakeFailure() {
  const std::lock_guard lock(mutex_);
  return std::exchange(failure_, nullptr);
}

bool CallState::Done() const {
  const std::lock_guard lock(mutex_);
  return finished_ || abandoned_;
}

bool CallState::WaitFor(std::chrono::milliseconds most) {
  {
    std::unique_lock lock(mutex_);
    if (done_.wait_for(lock, most, [this] { return finished_ || abandoned_; })) return true;
  }
  KeepDeadlines();
  KeepEveryDeadline();
  return Done();
}

void CallState::KeepDeadlines() {
  if (endedBy_.load() != CallEnd::None) return;
  const std::int64_t now = Now();
  const std::int64_t started = callStartedNs_.load();
  const auto timeout = std::chrono::nanoseconds(setup_.timeout).count();
  if (timeout > 0 && started != 0 && now - started >= timeout) {
    End(CallEnd::NoAnswer);
    return;
  }
}

bool CallState::StopNotTakenYet() const {
  const std::int64_t asked = stopAskedNs_.load();
  return asked != 0 && endedBy_.load() == CallEnd::None && !Done() &&
         Now() - asked >= std::chrono::nanoseconds(kStopGrace).count();
}

void CallState::Tick() {
  if (setup_.tick) setup_.tick(*this);
}

void CallState::Stop() {
  std::int64_t none = 0;
  if (!stopAskedNs_.compare_exchange_strong(none, Now())) {
    // Asked again once the server has had its grace: the user would rather lose the
    // connection than wait. A second press within the grace is a double click.
    if (StopNotTakenYet()) End(CallEnd::StopNotTaken);
    return;
  }
  if (setup_.abandon) {
    setup_.abandon();
    {
      const std::lock_guard lock(mutex_);
      abandoned_ = true;
    }
    done_.notify_all();
    return;
  }
  // Sent whether or not a call is running: a read between two fetches ends at the next row
  // anyway, and a call that starts just now is the one to cancel.
  if (setup_.cancel) setup_.cancel(fb_cancel_raise);
}

void CallState::End(CallEnd why) {
  CallEnd none = CallEnd::None;
  if (!endedBy_.compare_exchange_strong(none, why)) return;
  if (setup_.cancel) setup_.cancel(fb_cancel_abort);
}

// ---- ConnectionThread -----------------------------------------------------------------------

struct ConnectionThread::Worker {
  std::mutex mutex;
  std::condition_variable wake;
  // Several when a wait that handles events lets a second operation start.
  std::deque<std::pair<std::shared_ptr<CallState>, std::function<void()>>> jobs;
  bool stopping = false;
  std::thread thread;

  void Loop() {
    std::unique_lock lock(mutex);
    for (;;) {
      wake.wait(lock, [this] { return stopping || !jobs.empty(); });
      if (jobs.empty()) return;
      auto [state, todo] = std::move(jobs.front());
      jobs.pop_front();
      lock.unlock();
      CallState::SetCurrent(state.get());
      std::exception_ptr failure;
      try {
        todo();
      } catch (...) {
        failure = std::current_exception();
      }
      CallState::SetCurrent(nullptr);
      // The job's captures go before the waiter hears that it is done: they may hold what the
      // waiter frees next.
      todo = nullptr;
      state->Finish(std::move(failure));
      state.reset();
      lock.lock();
    }
  }
};

ConnectionThread::ConnectionThread() : worker_(std::make_shared<Worker>()) {
  worker_->thread = std::thread([worker = worker_] { worker->Loop(); });
  id_ = worker_->thread.get_id();
}

ConnectionThread::~ConnectionThread() {
  {
    const std::lock_guard lock(worker_->mutex);
    worker_->stopping = true;
  }
  worker_->wake.notify_all();
  worker_->thread.join();
}

void ConnectionThread::Abandon() {
  {
    const std::lock_guard lock(worker_->mutex);
    worker_->stopping = true;
  }
  worker_->wake.notify_all();
  // It ends once its job has: the job keeps what it needs.
  worker_->thread.detach();
  worker_ = std::make_shared<Worker>();
  worker_->thread = std::thread([worker = worker_] { worker->Loop(); });
  id_ = worker_->thread.get_id();
}

void ConnectionThread::Run(const std::shared_ptr<CallState>& call, std::function<void()> job,
                           Wait wait) {
  if (IsCurrent()) {
    job();
    return;
  }
  {
    const std::lock_guard lock(worker_->mutex);
    worker_->jobs.emplace_back(call, std::move(job));
  }
  worker_->wake.notify_all();
  {
    const Waited listed(call);
    if (wait == Wait::Blocking || waiter == nullptr)
      BlockUntilDone(*call);
    else
      waiter->Wait(*call);
  }
  if (call->Abandoned()) throw OperationStopped("stopped");
  if (auto failure = call->TakeFailure()) std::rethrow_exception(failure);
}

}  // namespace mirolet::data
