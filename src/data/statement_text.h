#pragma once
// A statement as a window writes it, with ":name" parameters, and the values set for them: the
// server is sent the positional form, one value per "?".

#include <cstdint>
#include <string>
#include <vector>

#include "data/value.h"

namespace mirolet::data {

// A named parameter of a statement (":acc" is "acc").
class Param {
 public:
  explicit Param(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }
  const Value& AsValue() const { return value_; }
  void SetValue(Value v) { value_ = std::move(v); }
  void SetInteger(std::int64_t v) { value_ = v; }
  void SetString(std::string v) { value_ = std::move(v); }
  void SetNull() { value_ = Value{}; }

 private:
  std::string name_;
  Value value_;
};

// Statement text with named parameters, turned into the server's positional form.
struct ParsedStatement {
  std::string text;                // the statement with each ":name" replaced by "?"
  std::vector<std::string> names;  // the parameter of each "?", in order
};
ParsedStatement ParseNamedParameters(const std::string& sql);

class StatementText {
 public:
  // Parameters keep the values already set for their names.
  void Set(const std::string& sql);
  const std::string& Sql() const { return sql_; }
  const ParsedStatement& Parsed() const { return parsed_; }

  // Each name once, in the order of first use, matched without regard to case.
  std::size_t Count() const { return params_.size(); }
  Param& At(std::size_t index) { return params_.at(index); }
  Param* Find(const std::string& name);
  // One value per "?", in order.
  std::vector<Value> Values() const;

 private:
  std::string sql_;
  ParsedStatement parsed_;
  std::vector<Param> params_;
};

}  // namespace mirolet::data
