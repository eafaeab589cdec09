#include "data/update_runner.h"

#include <algorithm>

#include "data/detail/statement.h"
#include "data/statement_text.h"

namespace mirolet::data {

UpdateRunner::~UpdateRunner() = default;

std::shared_ptr<Statement> UpdateRunner::Run(Database& database, Transaction& transaction,
                                             const std::string& sql, const ValueOf& valueOf,
                                             const Executing& executing) {
  const auto kept = std::find_if(prepared_.begin(), prepared_.end(),
                                 [&](const Prepared& p) { return p.sql == sql; });
  const bool prepared = kept != prepared_.end();
  ParsedStatement parsed;  // for a statement not prepared yet
  if (!prepared) parsed = ParseNamedParameters(sql);
  const std::vector<std::string> names = prepared ? kept->names : parsed.names;
  // The values first: one that cannot be read fails before anything reaches the server.
  std::vector<Value> values;
  values.reserve(names.size());
  for (const std::string& name : names) values.push_back(valueOf(name));
  std::shared_ptr<Statement> statement;
  if (prepared) {
    statement = kept->statement;
  } else {
    statement = std::make_shared<Statement>(database, transaction, parsed.text);
    prepared_.push_back({sql, names, statement});
  }
  if (executing) executing(sql, values);
  // Held here while it runs: a lost connection met on the way releases the kept statements.
  statement->Execute(transaction, values);
  return statement;
}

void UpdateRunner::Release() {
  prepared_.clear();
}

}  // namespace mirolet::data
