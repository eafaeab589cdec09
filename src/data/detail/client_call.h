#pragma once
// Every call into the client library goes through ClientCall, on the connection's thread: the
// status vector, the mark that starts the call's deadline, and a failure turned into Error.

#include "data/detail/client_api.h"

#include "data/client_library.h"
#include "data/connection_thread.h"
#include "data/error.h"

namespace mirolet::data {

// Runs call(status) and returns what it returned; throws library.ErrorOf(status) when the status
// reports a failure. A job the user has stopped makes no further call: it fails as stopped.
template <class Call>
ISC_STATUS ClientCall(const ClientLibrary& library, Call&& call) {
  ISC_STATUS_ARRAY status{};
  CallState* const job = CallState::Current();
  if (job != nullptr && job->StopAsked()) throw OperationStopped("stopped");
  if (job != nullptr) job->ClientCallBegins();
  const ISC_STATUS result = call(status);
  if (job != nullptr) job->ClientCallEnds();
  if (status[0] == 1 && status[1] != 0) throw library.ErrorOf(status);
  return result;
}

// A call whose failure changes nothing (releasing what a lost connection held): its status is
// not looked at.
template <class Call>
void ClientCallIgnoringFailure(Call&& call) {
  ISC_STATUS_ARRAY ignored{};
  CallState* const job = CallState::Current();
  if (job != nullptr) job->ClientCallBegins();
  call(ignored);
  if (job != nullptr) job->ClientCallEnds();
}

}  // namespace mirolet::data
