#pragma once
// Runs an action of the test's inside the next database information call that a client
// library makes, just before the call goes to the server: the call a connect makes right
// after its attach. A fault test takes the server away at that moment, so that the real call
// meets a connection really lost half-way through a connect.
//
//   auto library = std::make_shared<data::ClientLibrary>();
//   data::Database db(library);
//   BeforeNextDatabaseInfo crash(*library, [&] { server.Kill(); });
//   db.Open();  // attaches, then asks the dead server for the dialect

#include <functional>

#include "data/client_library.h"
#include "data/detail/client_api.h"

namespace mirolet::testing {

class BeforeNextDatabaseInfo {
 public:
  // One at a time; the library's entry point is put back when this goes.
  BeforeNextDatabaseInfo(data::ClientLibrary& library, std::function<void()> action);
  ~BeforeNextDatabaseInfo();
  BeforeNextDatabaseInfo(const BeforeNextDatabaseInfo&) = delete;
  BeforeNextDatabaseInfo& operator=(const BeforeNextDatabaseInfo&) = delete;

  // Whether the action has run.
  bool Fired() const;

 private:
  data::ClientLibrary& library_;
  decltype(data::ClientApi::database_info) original_;
};

}  // namespace mirolet::testing
