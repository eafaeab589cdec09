#pragma once
// The client library's own header and its entry points: for the data layer's .cpp files, and for
// the tests and tools that drive the client API directly. No public header includes it.

#include <ibase.h>

#include <type_traits>

#include "data/client_library.h"

namespace mirolet::data {

static_assert(std::is_same_v<ApiHandle, FB_API_HANDLE>, "ApiHandle must be the API's handle type");
static_assert(std::is_same_v<StatusWord, ISC_STATUS>, "StatusWord must be the API's ISC_STATUS");

struct ClientApi {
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
  decltype(&::fb_cancel_operation) cancel_operation = nullptr;
};

}  // namespace mirolet::data
