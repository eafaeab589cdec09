#pragma once
// Every call into the client library goes through ClientCall, on the connection's thread: the
// status vector, the mark that starts the call's deadline, and a failure turned into Error.

#include "data/detail/client_api.h"

#include "data/client_library.h"
#include "data/connection_thread.h"
#include "data/error.h"

namespace mirolet::data {

// Marks one client call for the running job's deadline, however the call ends.
class ClientCallMark {
 public:
  ClientCallMark() : job_(CallState::Current()) {
    if (job_ != nullptr) job_->ClientCallBegins();
  }
  ~ClientCallMark() {
    if (job_ != nullptr) job_->ClientCallEnds();
  }
  ClientCallMark(const ClientCallMark&) = delete;
  ClientCallMark& operator=(const ClientCallMark&) = delete;

 private:
  CallState* job_;
};

// Runs call(status) and returns what it returned; throws library.ErrorOf(status) when the status
// reports a failure. A job the user has stopped makes no further call: it fails as stopped.
template <class Call>
ISC_STATUS ClientCall(const ClientLibrary& library, Call&& call) {
  ISC_STATUS_ARRAY status{};
  const CallState* const job = CallState::Current();
  if (job != nullptr && job->StopAsked()) throw OperationStopped("stopped");
  const ISC_STATUS result = [&] {
    const ClientCallMark mark;
    return call(status);
  }();
  if (status[0] == 1 && status[1] != 0) throw library.ErrorOf(status);
  return result;
}

// A call whose failure changes nothing (releasing what a lost connection held): its status is
// not looked at.
template <class Call>
void ClientCallIgnoringFailure(Call&& call) {
  ISC_STATUS_ARRAY ignored{};
  const ClientCallMark mark;
  call(ignored);
}

}  // namespace mirolet::data
