#pragma once
// What a database holds, as a connection of its own reads it: for checking what an action
// wrote (or did not) from outside the connection that made it.

#include <string>

#include "data/database.h"
#include "data/query.h"
#include "data/transaction.h"

namespace mirolet::testing {

// The first column of the first row that select gives, as text; "(gone)" when it gives no row.
// practice: anything that makes a new attached connection (Connect()).
template <class Practice>
std::string StoredText(const Practice& practice, const std::string& select) {
  auto db = practice.Connect();
  data::Transaction transaction(*db);
  data::Query query(*db, transaction, "Check");
  query.SetSQL(select);
  query.Open();
  return query.IsEmpty() ? "(gone)" : query.Fields(0).AsString();
}

}  // namespace mirolet::testing
