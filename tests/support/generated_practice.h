#pragma once
// A made-up practice (tools/mkpractice's generator) in a fresh test database. For test
// programs that link mirolet_practice.

#include <memory>
#include <string>

#include "mkpractice/generator.h"
#include "mkpractice/schema.h"
#include "support/test_database.h"

namespace mirolet::testing {

inline std::unique_ptr<TestDatabase> MakeGeneratedPractice(
    const std::string& prefix, const practice::PracticeOptions& options) {
  auto practice = std::make_unique<TestDatabase>(prefix);
  practice::CreatePracticeSchema(practice->Admin());
  practice::FillPractice(practice->Admin(), options);
  return practice;
}

}  // namespace mirolet::testing
