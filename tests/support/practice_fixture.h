#pragma once
// The practice a test suite's tests share: made by the suite's first test, dropped after its
// last. Made in a test rather than in SetUpTestSuite, so that a missing server fails the tests
// (each tries again) instead of GoogleTest skipping them all.
//
//   class Queries : public mirolet::testing::PracticeFixture<Queries> {
//    public:
//     static std::unique_ptr<TestDatabase> MakePractice() { ... the suite's own rows ... }
//   };
//   TEST_F(Queries, ...) { auto db = practice_->Connect(); ... }
//
// Practice is what MakePractice gives: one test database, or a struct of several. MakePractice
// holds what it makes in a unique_ptr until it gives it, so that a failure half way drops it.
// A suite that sets up more for each test calls PracticeFixture::SetUp() first, through
// ASSERT_NO_FATAL_FAILURE.

#include <gtest/gtest.h>

#include <memory>

#include "support/test_database.h"

namespace mirolet::testing {

template <class Suite, class Practice = TestDatabase>
class PracticeFixture : public ::testing::Test {
 public:
  static void TearDownTestSuite() { practice_.reset(); }

 protected:
  void SetUp() override {
    if (practice_ == nullptr) {
      ASSERT_NO_THROW(practice_ = Suite::MakePractice()) << "is the server running?";
    }
  }

  static inline std::unique_ptr<Practice> practice_;
};

}  // namespace mirolet::testing
