#pragma once
// The Firebird client library, loaded at run time: nothing links against it, so a machine
// without it can still start the program and say what is missing.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/error.h"

namespace mirolet::data {

// The client API's handles and status words as its functions take them, so that the classes
// that hold them need not show the API's own header to their users. "data/detail/client_api.h"
// checks that they are the API's types.
using ApiHandle = unsigned int;    // isc_db_handle, isc_tr_handle, isc_stmt_handle
using StatusWord = std::intptr_t;  // ISC_STATUS, one word of a status vector

struct ClientApi;

// The error codes of a status vector (ISC_STATUS_LENGTH words), first to last, its warnings
// left out.
std::vector<long> FailureCodes(const StatusWord* status);

class ClientLibrary {
 public:
  // The library's file name as the system's loader looks it up (set in the file for the system).
  static const char* const kDefaultName;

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
  std::string StatusText(const StatusWord* status) const;
  // The error for a failed call: StatusText, the status vector's error codes in order and the
  // SQL code the library maps them to.
  Error ErrorOf(const StatusWord* status) const;
  // Throws ErrorOf(status) when status reports a failure.
  void Check(const StatusWord* status) const;

  // The entry points, declared in the data layer's private "data/detail/client_api.h".
  ClientApi& Api() { return *api_; }
  const ClientApi& Api() const { return *api_; }

  const std::string& FileName() const { return fileName_; }

 private:
  std::string fileName_;
  void* handle_ = nullptr;
  std::unique_ptr<ClientApi> api_;
};

}  // namespace mirolet::data
