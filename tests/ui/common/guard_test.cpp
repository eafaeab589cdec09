// The guard every window handler runs through: an error ends the handler and is shown, and the
// program goes on.
#include "common/guard.h"
#include "support/qt_printers.h"
#include "support/ui_test_support.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include <stdexcept>

namespace mirolet::common {
namespace {

using test::AnswerNextMessageBox;

// Runs bodies that throw or succeed through the two guards and checks the box the user gets. A
// test that expects a box calls AnswerNextMessageBox first: the box is modal, so the answer has to
// be waiting before the guard opens it, and what was seen is read once the guard has returned.
// OtherError gives the tests an error type narrower than std::exception for GuardedInformation to
// select on.
struct OtherError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

TEST(GuardedTest, ErrorEndsTheBodyAndIsShownInTheDefaultErrorDisplay) {
  int reached = 0;
  auto seen = AnswerNextMessageBox("OK");
  Guarded([&] {
    reached = 1;
    throw std::runtime_error("Database name is missing");
    reached = 2;
  });
  EXPECT_EQ(reached, 1);  // what the body did before the error stays done
  ASSERT_TRUE(seen->has_value());
  EXPECT_EQ((*seen)->title, "ui_common_tests");
  // The default display ends the text with a full stop; the thrown message has none.
  EXPECT_EQ((*seen)->text, "Database name is missing.");
  EXPECT_EQ((*seen)->icon, QMessageBox::Critical);
}

TEST(GuardedTest, ErrorWithoutMessageTypeGetsAGenericText) {
  auto seen = AnswerNextMessageBox("OK");
  // An int has no what() to show, so the guard falls back on fixed words.
  Guarded([] { throw 42; });
  ASSERT_TRUE(seen->has_value());
  EXPECT_EQ((*seen)->text, "Unknown error.");
}

TEST(GuardedTest, Utf8MessagesArriveIntact) {
  auto seen = AnswerNextMessageBox("OK");
  Guarded([] { throw std::runtime_error("Caf\xc3\xa9 closed"); });
  ASSERT_TRUE(seen->has_value());
  EXPECT_EQ((*seen)->text, QString::fromUtf8("Caf\xc3\xa9 closed."));
}

TEST(GuardedTest, BodyThatSucceedsShowsNothing) {
  bool ran = false;
  Guarded([&] { ran = true; });
  EXPECT_TRUE(ran);
  EXPECT_EQ(test::ActiveModal(), nullptr);
}

TEST(GuardedTest, HandlerOfAButtonDoesNotLetTheErrorIntoTheEventLoop) {
  int clicks = 0;
  QPushButton button("Go");  // made after the count, so that it and its handler go first
  QObject::connect(&button, &QPushButton::clicked, &button, [&] {
    Guarded([&] {
      ++clicks;
      throw std::runtime_error("Handler failed");
    });
  });
  auto first = AnswerNextMessageBox("OK");
  button.click();
  // One call answers one box, so the second click needs an answer of its own.
  auto second = AnswerNextMessageBox("OK");
  button.click();  // the program goes on
  EXPECT_EQ(clicks, 2);
  ASSERT_TRUE(second->has_value());
  EXPECT_EQ((*second)->text, "Handler failed.");
}

TEST(GuardedInformationTest, ErrorIsShownInAnInformationBoxAsItStands) {
  auto seen = AnswerNextMessageBox("OK");
  // The false result is how a caller learns that the body was cut short.
  EXPECT_FALSE(
      GuardedInformation([] { throw std::runtime_error("Unable to complete network request"); }));
  ASSERT_TRUE(seen->has_value());
  EXPECT_EQ((*seen)->title, "Information");
  EXPECT_EQ((*seen)->text, "Unable to complete network request");
  EXPECT_EQ((*seen)->icon, QMessageBox::Information);
}

TEST(GuardedInformationTest, BodyThatSucceedsReportsSuccess) {
  bool ran = false;
  EXPECT_TRUE(GuardedInformation([&] { ran = true; }));
  EXPECT_TRUE(ran);
}

TEST(GuardedInformationTest, ErrorsOfOtherTypesPassToTheOuterGuard) {
  auto seen = AnswerNextMessageBox("OK");
  // std::logic_error is no OtherError, so the inner guard lets it through; the program's name as
  // title and the added full stop show that the outer one caught it.
  Guarded([] { GuardedInformation<OtherError>([] { throw std::logic_error("Not mine"); }); });
  ASSERT_TRUE(seen->has_value());
  EXPECT_EQ((*seen)->title, "ui_common_tests");
  EXPECT_EQ((*seen)->text, "Not mine.");

  auto info = AnswerNextMessageBox("OK");
  EXPECT_FALSE(GuardedInformation<OtherError>([] { throw OtherError("Mine"); }));
  ASSERT_TRUE(info->has_value());
  EXPECT_EQ((*info)->title, "Information");
}

}  // namespace
}  // namespace mirolet::common
