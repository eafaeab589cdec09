#pragma once
// The Firebird client library, loaded at run time: nothing links against it, so a machine
// without it can still start the program and say what is missing.

#include <ibase.h>

#include <memory>
#include <string>

#include "error.h"

namespace mirolet::data {

class ClientLibrary {
 public:
  // The library's file name as the dynamic loader looks it up.
  static constexpr const char* kDefaultName = "libfbclient.so.2";

  // Loads the library and looks up every entry point; throws Error when either fails.
  explicit ClientLibrary(const std::string& fileName = kDefaultName);
  ~ClientLibrary();
  ClientLibrary(const ClientLibrary&) = delete;
  ClientLibrary& operator=(const ClientLibrary&) = delete;

  // One library per process, loaded on first use (the name can be changed by
  // MIROLET_CLIENT_LIBRARY, which the tests use to stand for a machine without it).
  static std::shared_ptr<ClientLibrary> Shared();

  // The library's text for a failed call: every line it gives, joined by line breaks, with a
  // final full stop removed.
  std::string StatusText(const ISC_STATUS* status) const;
  // The error for a failed call: StatusText, the status vector's error codes in order and the
  // SQL code the library maps them to.
  Error ErrorOf(const ISC_STATUS* status) const;
  // Throws ErrorOf(status) when status reports a failure.
  void Check(const ISC_STATUS* status) const;

  decltype(&::isc_attach_database) attach_database = nullptr;
  decltype(&::isc_detach_database) detach_database = nullptr;
  decltype(&::isc_drop_database) drop_database = nullptr;
  decltype(&::isc_database_info) database_info = nullptr;
  decltype(&::isc_start_multiple) start_multiple = nullptr;
  decltype(&::isc_commit_transaction) commit_transaction = nullptr;
  decltype(&::isc_rollback_transaction) rollback_transaction = nullptr;
  decltype(&::isc_dsql_allocate_statement) dsql_allocate_statement = nullptr;
  decltype(&::isc_dsql_prepare) dsql_prepare = nullptr;
  decltype(&::isc_dsql_describe) dsql_describe = nullptr;
  decltype(&::isc_dsql_describe_bind) dsql_describe_bind = nullptr;
  decltype(&::isc_dsql_execute) dsql_execute = nullptr;
  decltype(&::isc_dsql_execute2) dsql_execute2 = nullptr;
  decltype(&::isc_dsql_execute_immediate) dsql_execute_immediate = nullptr;
  decltype(&::isc_dsql_fetch) dsql_fetch = nullptr;
  decltype(&::isc_dsql_free_statement) dsql_free_statement = nullptr;
  decltype(&::isc_dsql_sql_info) dsql_sql_info = nullptr;
  decltype(&::isc_sqlcode) sqlcode = nullptr;
  decltype(&::fb_interpret) interpret = nullptr;
  decltype(&::isc_vax_integer) vax_integer = nullptr;

  const std::string& FileName() const { return fileName_; }

 private:
  std::string fileName_;
  void* handle_ = nullptr;
};

}  // namespace mirolet::data
