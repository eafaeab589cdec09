/*
 * The client library's database_info pointer is swapped for a function that runs a given action
 * once, just before passing the call on to the real entry. The object puts the hook in when
 * constructed and the original pointer back when destroyed, so it must not outlive the library.
 */
#include "support/before_database_info.h"

#include <stdexcept>
#include <utility>

namespace mirolet::testing {
namespace {

// The library's entry points are plain function pointers: what the stand-in needs lives here.
decltype(data::ClientApi::database_info) realDatabaseInfo = nullptr;
std::function<void()> pending;
bool fired = false;
bool installed = false;

ISC_STATUS DatabaseInfoAfterAction(ISC_STATUS* status, isc_db_handle* handle, short itemsLength,
                                   const ISC_SCHAR* items, short bufferLength, ISC_SCHAR* buffer) {
  if (pending) {
    // Emptied before the action runs, so a database_info call made by the action itself goes
    // straight through.
    auto action = std::exchange(pending, nullptr);
    action();
    fired = true;
  }
  return realDatabaseInfo(status, handle, itemsLength, items, bufferLength, buffer);
}

}  // namespace

BeforeNextDatabaseInfo::BeforeNextDatabaseInfo(data::ClientLibrary& library,
                                               std::function<void()> action)
    : library_(library), original_(library.Api().database_info) {
  // Thrown before anything is changed, which leaves the hook already in place working.
  if (installed) throw std::logic_error("BeforeNextDatabaseInfo: one at a time");
  installed = true;
  realDatabaseInfo = original_;
  pending = std::move(action);
  fired = false;
  library_.Api().database_info = &DatabaseInfoAfterAction;
}

BeforeNextDatabaseInfo::~BeforeNextDatabaseInfo() {
  library_.Api().database_info = original_;
  pending = nullptr;
  installed = false;
}

bool BeforeNextDatabaseInfo::Fired() const {
  return fired;
}

}  // namespace mirolet::testing
