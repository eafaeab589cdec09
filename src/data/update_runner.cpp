#include "update_runner.h"

#include "statement.h"
#include "statement_text.h"

namespace mirolet::data {

std::shared_ptr<Statement> UpdateRunner::Run(Database& database, Transaction& transaction,
                                             const std::string& sql, const ValueOf& valueOf,
                                             const Executing& executing) {
  const ParsedStatement parsed = ParseNamedParameters(sql);
  std::vector<Value> values;
  values.reserve(parsed.names.size());
  for (const std::string& name : parsed.names) values.push_back(valueOf(name));
  auto statement = std::make_shared<Statement>(database, transaction, parsed.text);
  if (executing) executing(sql, values);
  statement->Execute(values);
  return statement;
}

}  // namespace mirolet::data
