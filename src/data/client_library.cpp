#include "client_library.h"

#include <dlfcn.h>

#include <cstdlib>
#include <mutex>
#include <vector>

#include "error.h"

namespace mirolet::data {

namespace {

template <class Fn>
void LookUp(void* handle, const char* name, Fn& entry) {
  dlerror();
  void* symbol = dlsym(handle, name);
  if (symbol == nullptr) {
    const char* why = dlerror();
    std::string text = why != nullptr ? why : std::string("undefined symbol: ") + name;
    dlclose(handle);
    throw Error(text);
  }
  entry = reinterpret_cast<Fn>(symbol);
}

}  // namespace

ClientLibrary::ClientLibrary(const std::string& fileName) : fileName_(fileName) {
  handle_ = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle_ == nullptr) {
    throw Error("InterBase library " + fileName +
                " not found in the path. Please install InterBase to use this functionality");
  }
  LookUp(handle_, "isc_attach_database", attach_database);
  LookUp(handle_, "isc_detach_database", detach_database);
  LookUp(handle_, "isc_drop_database", drop_database);
  LookUp(handle_, "isc_database_info", database_info);
  LookUp(handle_, "isc_start_multiple", start_multiple);
  LookUp(handle_, "isc_commit_transaction", commit_transaction);
  LookUp(handle_, "isc_rollback_transaction", rollback_transaction);
  LookUp(handle_, "isc_dsql_allocate_statement", dsql_allocate_statement);
  LookUp(handle_, "isc_dsql_prepare", dsql_prepare);
  LookUp(handle_, "isc_dsql_describe", dsql_describe);
  LookUp(handle_, "isc_dsql_describe_bind", dsql_describe_bind);
  LookUp(handle_, "isc_dsql_execute", dsql_execute);
  LookUp(handle_, "isc_dsql_execute2", dsql_execute2);
  LookUp(handle_, "isc_dsql_execute_immediate", dsql_execute_immediate);
  LookUp(handle_, "isc_dsql_fetch", dsql_fetch);
  LookUp(handle_, "isc_dsql_free_statement", dsql_free_statement);
  LookUp(handle_, "isc_dsql_sql_info", dsql_sql_info);
  LookUp(handle_, "isc_sqlcode", sqlcode);
  LookUp(handle_, "fb_interpret", interpret);
  LookUp(handle_, "isc_vax_integer", vax_integer);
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

std::string ClientLibrary::StatusText(const ISC_STATUS* status) const {
  std::string text;
  const ISC_STATUS* cursor = status;
  char line[1024];
  while (interpret(line, sizeof line, &cursor) > 0) {
    if (!text.empty()) text += '\n';
    text += line;
  }
  if (!text.empty() && text.back() == '.') text.pop_back();
  if (text.empty()) text = "Unknown error " + std::to_string(status[1]);
  return text;
}

void ClientLibrary::Check(const ISC_STATUS* status) const {
  if (status[0] == 1 && status[1] != 0) throw ErrorOf(status);
}

Error ClientLibrary::ErrorOf(const ISC_STATUS* status) const {
  std::vector<long> codes;
  const ISC_STATUS* end = status + ISC_STATUS_LENGTH - 1;
  for (const ISC_STATUS* item = status; item < end && *item != isc_arg_end;) {
    const ISC_STATUS kind = item[0];
    // The warnings that may follow the errors are not part of the failure.
    if (kind == isc_arg_warning) break;
    if (kind == isc_arg_gds) codes.push_back(static_cast<long>(item[1]));
    // A counted string takes a length and a pointer; every other argument one value.
    item += kind == isc_arg_cstring ? 3 : 2;
  }
  return Error(StatusText(status), std::move(codes), sqlcode(status));
}

}  // namespace mirolet::data
