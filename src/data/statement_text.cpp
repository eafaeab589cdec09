/*
 * Turns SQL with ":name" parameters into text with "?" placeholders, and holds one value for each
 * distinct name. Set parses the statement and rebuilds the parameter list, Find reaches a
 * parameter so that its value can be set, and Values spreads the list out again to one value per
 * "?".
 */
#include "data/statement_text.h"

#include <algorithm>

#include "data/names.h"

namespace mirolet::data {

ParsedStatement ParseNamedParameters(const std::string& sql) {
  // ":name" outside quotes and comments becomes "?"; everything else is passed unchanged.
  ParsedStatement out;
  out.text.reserve(sql.size());
  auto isNameChar = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '$';
  };
  std::size_t i = 0;
  while (i < sql.size()) {
    const char c = sql[i];
    // A doubled quote needs no case of its own: 'it''s' is copied as two runs, 'it' and 's'. An
    // unclosed quote takes the rest of the text with it.
    if (c == '\'' || c == '"') {
      const std::size_t end = sql.find(c, i + 1);
      const std::size_t stop = end == std::string::npos ? sql.size() : end + 1;
      out.text.append(sql, i, stop - i);
      i = stop;
    } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
      const std::size_t end = sql.find('\n', i);
      const std::size_t stop = end == std::string::npos ? sql.size() : end;
      out.text.append(sql, i, stop - i);
      i = stop;
    } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
      const std::size_t end = sql.find("*/", i + 2);
      const std::size_t stop = end == std::string::npos ? sql.size() : end + 2;
      out.text.append(sql, i, stop - i);
      i = stop;
    } else if (c == ':' && i + 1 < sql.size() && isNameChar(sql[i + 1])) {
      std::size_t end = i + 1;
      while (end < sql.size() && isNameChar(sql[end])) ++end;
      out.names.push_back(sql.substr(i + 1, end - i - 1));
      out.text += '?';
      i = end;
    } else {
      out.text += c;
      ++i;
    }
  }
  return out;
}

void StatementText::Set(const std::string& sql) {
  sql_ = sql;
  parsed_ = ParseNamedParameters(sql);
  std::vector<Param> params;
  for (const std::string& name : parsed_.names) {
    const bool known = std::any_of(params.begin(), params.end(),
                                   [&](const Param& p) { return SameName(p.Name(), name); });
    if (known) continue;
    params.emplace_back(name);
    // Find still searches the old list here, because params_ is replaced only after the loop;
    // replacing it earlier would lose the values already set.
    if (const Param* old = Find(name)) params.back().SetValue(old->AsValue());
  }
  params_ = std::move(params);
}

Param* StatementText::Find(const std::string& name) {
  for (Param& p : params_)
    if (SameName(p.Name(), name)) return &p;
  return nullptr;
}

std::vector<Value> StatementText::Values() const {
  std::vector<Value> values;
  values.reserve(parsed_.names.size());
  // Walks the names rather than the parameters, so "a = :x or b = :X" has one Param but yields its
  // value twice.
  for (const std::string& name : parsed_.names)
    for (const Param& p : params_)
      if (SameName(p.Name(), name)) {
        values.push_back(p.AsValue());
        break;
      }
  return values;
}

}  // namespace mirolet::data
