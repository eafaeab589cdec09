#pragma once
// Reading rows back in the practice tests: each select runs in a transaction of its own.

#include <string>
#include <vector>

#include "data/database.h"
#include "data/value.h"

namespace mirolet::testing {

using Row = std::vector<data::Value>;

std::vector<Row> SelectRows(data::Database& db, const std::string& sql);
// The first column of the only row.
data::Value SelectValue(data::Database& db, const std::string& sql);
std::int64_t SelectCount(data::Database& db, const std::string& sql);

}  // namespace mirolet::testing
