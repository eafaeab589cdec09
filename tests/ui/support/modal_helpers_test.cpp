// The helpers that answer modal windows: when an answer fails (an assertion, an exception, a
// button that is not there, a window that never comes) the window is closed and the test fails
// at once, instead of waiting on the window until the run's time-out.
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDialog>
#include <QMessageBox>
#include <QTimer>

#include <functional>
#include <memory>
#include <stdexcept>

#include "support/ui_test_support.h"

namespace mirolet::test {
namespace {

struct Shown {
  int result = -1;
  bool closedBySafety = false;
};

// Shows `window` modally. The safety net is for helpers that fail to close it: long after they
// should have, it closes the window and says so.
Shown ExecWithSafety(QDialog& window) {
  Shown shown;
  QTimer safety;
  safety.setSingleShot(true);
  QObject::connect(&safety, &QTimer::timeout, &window, [&] {
    shown.closedBySafety = true;
    window.reject();
  });
  safety.start(kModalTimeoutMs);
  shown.result = window.exec();
  return shown;
}

std::unique_ptr<QDialog> PlainDialog() {
  auto dialog = std::make_unique<QDialog>();
  dialog->setWindowTitle("Plain");
  return dialog;
}

std::unique_ptr<QDialog> OkBox() {
  return std::make_unique<QMessageBox>(QMessageBox::Information, "Box", "text", QMessageBox::Ok);
}

struct Case {
  const char* name;
  std::function<std::unique_ptr<QDialog>()> window;
  // Schedules the helper that answers the window once it is shown.
  std::function<void()> answer;
  const char* failure;  // what the one failure says; null: no failure
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// Whether the box shown inside the nested case was closed by its safety net.
bool innerClosedBySafety = false;

const Case kCases[] = {
    {"AssertionInTheAction", PlainDialog,
     [] { OnNextModal<QDialog>([](QDialog*) { ASSERT_TRUE(false) << "asserted inside"; }); },
     "asserted inside"},
    {"ExpectationInTheAction", PlainDialog,
     [] { OnNextModal<QDialog>([](QDialog*) { EXPECT_EQ(1, 2) << "expected inside"; }); },
     "expected inside"},
    {"ExceptionInTheAction", PlainDialog,
     [] { OnNextModal<QDialog>([](QDialog*) { throw std::runtime_error("thrown inside"); }); },
     "thrown inside"},
    {"BoxWithoutTheButton", OkBox, [] { AnswerNextMessageBox("Yes"); }, "has no button Yes"},
    // A box over a dialog: the inner failure closes the box, and then the dialog too.
    {"AssertionInANestedBox", PlainDialog,
     [] {
       OnNextModal<QDialog>([](QDialog* dialog) {
         OnNextModal<QMessageBox>(
             [](QMessageBox*) { ASSERT_TRUE(false) << "asserted in the inner box"; });
         QMessageBox inner(QMessageBox::Information, "Inner", "inner", QMessageBox::Ok, dialog);
         innerClosedBySafety = ExecWithSafety(inner).closedBySafety;
       });
     },
     "asserted in the inner box"},
    // The box the test waits for never comes while another window is up.
    {"ExpectedBoxNeverComes", PlainDialog, [] { AnswerNextMessageBox("OK", 200); },
     "did not appear; closed QDialog \"Plain\" instead"},
    {"AnsweredAsExpected", OkBox, [] { AnswerNextMessageBox("OK"); }, nullptr},
};

class ModalHelperTest : public ::testing::TestWithParam<Case> {};

TEST_P(ModalHelperTest, AFailedAnswerClosesTheWindowAndFailsAtOnce) {
  const Case& c = GetParam();
  innerClosedBySafety = false;
  std::unique_ptr<QDialog> window = c.window();
  ::testing::TestPartResultArray failures;
  Shown shown;
  {
    const ::testing::ScopedFakeTestPartResultReporter spy(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    c.answer();
    shown = ExecWithSafety(*window);
  }
  EXPECT_FALSE(shown.closedBySafety) << "the helper left the window open";
  EXPECT_FALSE(innerClosedBySafety) << "the helper left the inner box open";
  EXPECT_FALSE(window->isVisible());
  if (c.failure == nullptr) {
    EXPECT_EQ(failures.size(), 0);
    return;
  }
  ASSERT_EQ(failures.size(), 1);
  EXPECT_TRUE(failures.GetTestPartResult(0).failed());
  EXPECT_THAT(failures.GetTestPartResult(0).message(), ::testing::HasSubstr(c.failure));
}

INSTANTIATE_TEST_SUITE_P(Answers, ModalHelperTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mirolet::test
