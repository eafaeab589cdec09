// The answers of the info calls as the server writes them, and cut short or overlong.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "data/info_reply.h"

using namespace mirolet::data;
using namespace std::string_literals;

TEST(InfoReply, NumbersOfTheFirstItem) {
  // The dialect is asked for (item 0x3e) in each reply.
  struct Case {
    std::string reply;
    std::optional<std::int64_t> expected;
  };
  const std::vector<Case> cases = {
      {"\x3e\x01\x00\x03\x01"s, 3},                     // the dialect, one byte
      {"\x3e\x04\x00\x02\x00\x00\x00\x01"s, 2},         // four bytes
      {"\x3e\x02\x00\xff\xff\x01"s, -1},                // the last byte carries the sign
      {"\x16\x01\x00\x03\x01"s, std::nullopt},          // another item first
      {"\x3e\x04\x00\x03\x00"s, std::nullopt},          // its value cut short
      {"\x3e\xff\xff\x03\x00\x00\x00"s, std::nullopt},  // a length past the reply
      {"\x3e\x00\x00\x01"s, std::nullopt},              // no bytes
      {"\x3e\x09\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09"s, std::nullopt},  // over eight bytes
      {"\x3e\x01"s, std::nullopt},                                          // the header cut short
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.reply));
    EXPECT_EQ(InfoNumber(c.reply, '\x3e'), c.expected);
  }
}

TEST(InfoReply, RecordCountsFindTheirKindOrNothing) {
  // select 0, insert 0, update 1, delete 0, as the server answers after an update.
  const std::string reply =
      "\x17\x1d\x00"
      "\x0d\x04\x00\x00\x00\x00\x00"
      "\x0e\x04\x00\x00\x00\x00\x00"
      "\x0f\x04\x00\x01\x00\x00\x00"
      "\x10\x04\x00\x00\x00\x00\x00"
      "\x01\x01"s;
  EXPECT_EQ(RecordCount(reply, '\x0f'), 1);
  EXPECT_EQ(RecordCount(reply, '\x10'), 0);
  EXPECT_EQ(RecordCount(reply, '\x11'), std::nullopt);  // not in the list
  // A buffer too small for the answer: the counters stop before the one asked for.
  EXPECT_EQ(RecordCount(reply.substr(0, 20), '\x0f'), std::nullopt);
  EXPECT_EQ(RecordCount("\x18" + reply.substr(1), '\x0f'), std::nullopt);  // another item
}
