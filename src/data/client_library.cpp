#include "data/client_library.h"

#include "data/detail/client_api.h"
#include "data/detail/library_loader.h"

#include <cstdlib>
#include <mutex>
#include <vector>

#include "data/error.h"

namespace mirolet::data {

namespace {

template <class Fn>
void LookUp(void* handle, const char* name, Fn& entry) {
  std::string why;
  void* symbol = detail::FindSymbol(handle, name, why);
  if (symbol == nullptr) {
    std::string text = !why.empty() ? why : std::string("undefined symbol: ") + name;
    detail::CloseLibrary(handle);
    throw Error(text);
  }
  entry = reinterpret_cast<Fn>(symbol);
}

}  // namespace

ClientLibrary::ClientLibrary(const std::string& fileName)
    : fileName_(fileName), api_(std::make_unique<ClientApi>()) {
  handle_ = detail::OpenLibrary(fileName);
  if (handle_ == nullptr) {
    throw Error("InterBase library " + fileName +
                " not found in the path. Please install InterBase to use this functionality");
  }
  LookUp(handle_, "isc_attach_database", api_->attach_database);
  LookUp(handle_, "isc_detach_database", api_->detach_database);
  LookUp(handle_, "isc_drop_database", api_->drop_database);
  LookUp(handle_, "isc_database_info", api_->database_info);
  LookUp(handle_, "isc_start_multiple", api_->start_multiple);
  LookUp(handle_, "isc_commit_transaction", api_->commit_transaction);
  LookUp(handle_, "isc_rollback_transaction", api_->rollback_transaction);
  LookUp(handle_, "isc_dsql_allocate_statement", api_->dsql_allocate_statement);
  LookUp(handle_, "isc_dsql_prepare", api_->dsql_prepare);
  LookUp(handle_, "isc_dsql_describe", api_->dsql_describe);
  LookUp(handle_, "isc_dsql_describe_bind", api_->dsql_describe_bind);
  LookUp(handle_, "isc_dsql_execute", api_->dsql_execute);
  LookUp(handle_, "isc_dsql_execute2", api_->dsql_execute2);
  LookUp(handle_, "isc_dsql_execute_immediate", api_->dsql_execute_immediate);
  LookUp(handle_, "isc_dsql_fetch", api_->dsql_fetch);
  LookUp(handle_, "isc_dsql_free_statement", api_->dsql_free_statement);
  LookUp(handle_, "isc_dsql_sql_info", api_->dsql_sql_info);
  LookUp(handle_, "isc_sqlcode", api_->sqlcode);
  LookUp(handle_, "fb_interpret", api_->interpret);
  LookUp(handle_, "fb_cancel_operation", api_->cancel_operation);
}

ClientLibrary::~ClientLibrary() {
  // The library keeps threads and handlers of its own for the life of the process; unloading
  // it under them is not safe, so the handle is left to the process exit.
}

std::shared_ptr<ClientLibrary> ClientLibrary::Shared() {
  static std::mutex mutex;
  static std::weak_ptr<ClientLibrary> shared;
  std::lock_guard lock(mutex);
  if (auto library = shared.lock()) return library;
  const char* name = std::getenv("MIROLET_CLIENT_LIBRARY");
  auto library = std::make_shared<ClientLibrary>(name != nullptr && *name ? name : kDefaultName);
  shared = library;
  return library;
}

std::string ClientLibrary::StatusText(const StatusWord* status) const {
  std::string text;
  const StatusWord* cursor = status;
  char line[1024];
  while (api_->interpret(line, sizeof line, &cursor) > 0) {
    if (!text.empty()) text += '\n';
    text += line;
  }
  if (!text.empty() && text.back() == '.') text.pop_back();
  if (text.empty()) text = "Unknown error " + std::to_string(status[1]);
  return text;
}

void ClientLibrary::Check(const StatusWord* status) const {
  if (status[0] == 1 && status[1] != 0) throw ErrorOf(status);
}

std::vector<long> FailureCodes(const StatusWord* status) {
  std::vector<long> codes;
  const StatusWord* end = status + ISC_STATUS_LENGTH;
  // Each clause is a kind and its arguments: a counted string takes a length and a pointer,
  // every other kind one value. A clause cut short by the vector's end is not read.
  for (const StatusWord* item = status; end - item >= 2 && *item != isc_arg_end;) {
    const ISC_STATUS kind = item[0];
    // The warnings that may follow the errors are not part of the failure.
    if (kind == isc_arg_warning) break;
    if (kind == isc_arg_gds) codes.push_back(static_cast<long>(item[1]));
    item += kind == isc_arg_cstring ? 3 : 2;
  }
  return codes;
}

Error ClientLibrary::ErrorOf(const StatusWord* status) const {
  return Error(StatusText(status), FailureCodes(status), api_->sqlcode(status));
}

}  // namespace mirolet::data
