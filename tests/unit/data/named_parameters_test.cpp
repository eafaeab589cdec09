/*
 * Checks how SQL with :name markers becomes text with ? placeholders plus the list of names behind
 * them, and how a ParameterList keeps its name=value lines. The parsed names are positional, one
 * entry per placeholder, while the list holds one entry per name.
 */
#include <gtest/gtest.h>

#include "data/parameter_list.h"
#include "data/query.h"

using namespace mirolet::data;

TEST(NamedParameters, BecomePositionalOutsideQuotesAndComments) {
  struct Case {
    const char* sql;
    const char* text;
    std::vector<std::string> names;
  } cases[] = {
      {"select * from t where a = :acc", "select * from t where a = ?", {"acc"}},
      {"update D set S = :SUBJECT where ID = :OLD_ID",
       "update D set S = ? where ID = ?",
       {"SUBJECT", "OLD_ID"}},
      {"select ':x' from t where a = :a", "select ':x' from t where a = ?", {"a"}},
      {"select \"A:B\" from t -- :c\nwhere a = :a",
       "select \"A:B\" from t -- :c\nwhere a = ?",
       {"a"}},
      {"select /* :c */ 1 from t", "select /* :c */ 1 from t", {}},
      {"select a, b from t", "select a, b from t", {}},
      {"a = :x or b = :x", "a = ? or b = ?", {"x", "x"}},
  };
  for (const Case& c : cases) {
    const ParsedStatement parsed = ParseNamedParameters(c.sql);
    EXPECT_EQ(parsed.text, c.text) << c.sql;
    // A name used twice is listed twice, so names[i] belongs to the i-th placeholder.
    EXPECT_EQ(parsed.names, c.names) << c.sql;
  }
}

TEST(ParameterList, NamesMatchWithoutCaseAndEmptyValuesRemove) {
  ParameterList list;
  list.Set("User_name", "SYSDBA");
  list.Set("password", "x");
  // Replaces the value in place: the entry keeps its position and its first spelling, User_name.
  list.Set("USER_NAME", "demo");
  EXPECT_EQ(list.Lines(), (std::vector<std::string>{"User_name=demo", "password=x"}));
  list.Set("PASSWORD", "");
  EXPECT_EQ(list.Lines(), (std::vector<std::string>{"User_name=demo"}));
  // Removing a name that is already gone must change nothing.
  list.Set("password", "");
  EXPECT_FALSE(list.Contains("password"));
}
