#pragma once
// Connects a program window's database component as its login would, without the dialog.

#include "data/database.h"
#include "options.h"

namespace mirolet::bench {

inline void Attach(data::Database& database, const Options& options, std::size_t index = 0) {
  database.SetParam("User_name", options.user);
  database.SetParam("password", options.password);
  database.SetDatabaseName(options.Target(index));
  database.Open();
}

}  // namespace mirolet::bench
