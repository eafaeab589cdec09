#pragma once
// A small practice for the diary tool's window tests: two patients with appointments.

#include <memory>
#include <string>

#include "support/test_database.h"

namespace mirolet::test {

// Account 301 (Ann Smith): three appointments in the past (ids 1, 2, 3) and one in the
// future (4); account 302 (Bob Jones): one appointment today (5); a treatment of 10.00 for 301.
std::unique_ptr<testing::TestDatabase> MakeDiaryPractice(const std::string& prefix);

// SUBJECT of an appointment as stored, read through a connection of its own ("(gone)").
std::string StoredSubject(testing::TestDatabase& practice, int activityId);

}  // namespace mirolet::test
