// The information, confirmation and error boxes as the user sees and answers them.
#include "common/error_display.h"
#include "common/fonts.h"
#include "common/inform_and_confirm.h"
#include "support/qt_printers.h"
#include "support/ui_test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <functional>

namespace mirolet::common {
namespace {

using test::AnswerNextMessageBox;
using test::MessageBoxSeen;
using test::OnNextModal;

// Opens the boxes for real, answers them from callbacks set up beforehand, and checks what was on
// the screen and what the call returned. The order matters: showing a box blocks until it is
// closed, so AnswerNextMessageBox or OnNextModal comes first and its result is read afterwards.
// Cases that differ only in their data are tables run through parameterized tests, with PrintTo
// giving a readable case in failure output. The title, full stop and font functions are tested by
// direct calls, with no box.
void ExpectCentredOnScreen(const QRect& frame) {
  const QPoint centre = QGuiApplication::primaryScreen()->geometry().center();
  // The distance is the sum over both axes: one pixel off each way, as rounding the centre of an
  // even-sized frame can give, still passes.
  EXPECT_LE((frame.center() - centre).manhattanLength(), 2)
      << "frame centre at " << frame.center().x() << "," << frame.center().y();
}

struct OkBoxCase {
  const char* name;
  std::function<void(const QString&)> show;
  std::function<QString()> title;
  QMessageBox::Icon icon;
  bool fullStop;  // whether the box adds a full stop to "Cannot connect"
};

void PrintTo(const OkBoxCase& c, std::ostream* os) {
  *os << c.name;
}

class OkBoxTest : public ::testing::TestWithParam<OkBoxCase> {};

TEST_P(OkBoxTest, ShowsTitleIconTextAndOneOkButton) {
  const OkBoxCase& c = GetParam();
  auto seen = AnswerNextMessageBox("OK");
  c.show("Cannot connect");
  ASSERT_TRUE(seen->has_value());
  // The first star reaches the shared result, the second the box in it, which is there only once
  // the assertion above has passed.
  const MessageBoxSeen& box = **seen;
  EXPECT_EQ(box.title, c.title());
  EXPECT_EQ(box.icon, c.icon);
  EXPECT_EQ(box.text, c.fullStop ? "Cannot connect." : "Cannot connect");
  EXPECT_EQ(box.buttons, QStringList{"OK"});
  EXPECT_EQ(box.defaultButton, "OK");
  EXPECT_EQ(box.escapeButton, "OK");
  EXPECT_EQ(box.modality, Qt::ApplicationModal);
  ExpectCentredOnScreen(box.frame);
}

TEST_P(OkBoxTest, EscapeClosesIt) {
  // The flag turns true when the callback has run, so a box that never opened fails the test.
  auto answered =
      OnNextModal<QMessageBox>([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
  GetParam().show("Gone");
  EXPECT_TRUE(*answered);
}

TEST_P(OkBoxTest, MessageIsShownAsPlainText) {
  QString shown;
  OnNextModal<QMessageBox>([&shown](QMessageBox* box) {
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    shown = box->text();
    test::PressButton(box, "OK");
  });
  GetParam().show("<b>x</b>");
  // Only the start is compared, since the error boxes add a full stop: '>' sorts after '.', which
  // gives "<b>x</b>." there.
  EXPECT_TRUE(shown.startsWith("<b>x</b>"));
}

INSTANTIATE_TEST_SUITE_P(Boxes, OkBoxTest,
                         ::testing::Values(OkBoxCase{"Information", ShowInformation,
                                                     [] { return QString("Information"); },
                                                     QMessageBox::Information, false},
                                           OkBoxCase{"DefaultError", ShowDefaultError,
                                                     [] { return QString("ui_common_tests"); },
                                                     QMessageBox::Critical, true},
                                           OkBoxCase{"ApplicationError", ShowApplicationError,
                                                     [] { return QString("Application Error"); },
                                                     QMessageBox::Critical, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProgramTitleTest, IsTheProgramFileNameWithoutExtension) {
  // completeBaseName drops only the last extension, so a name such as a.b.exe gives a.b.
  EXPECT_EQ(ProgramTitle(), QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
  EXPECT_EQ(ProgramTitle(), "ui_common_tests");
}

struct FullStopCase {
  QString message;
  QString shown;
};

void PrintTo(const FullStopCase& c, std::ostream* os) {
  PrintTo(c.message, os);
}

class WithFullStopTest : public ::testing::TestWithParam<FullStopCase> {};

TEST_P(WithFullStopTest, AddsAFullStopWhenTheLastCharacterSortsAfterIt) {
  EXPECT_EQ(WithFullStop(GetParam().message), GetParam().shown);
}

// The full stop is character 46. A last character above it gets one added: '/' is 47, '7' is 55,
// '?' is 63, and letters, accented ones included, lie higher still. One at or below it is left
// alone: '-' is 45, ')' 41, the apostrophe 39, '!' 33, the line break 10, and '.' itself. An empty
// message stays empty.
INSTANTIATE_TEST_SUITE_P(
    Messages, WithFullStopTest,
    ::testing::Values(
        FullStopCase{"Database name is missing", "Database name is missing."},
        FullStopCase{"Done.", "Done."}, FullStopCase{"", ""},
        FullStopCase{"Invalid data type for 'Server'", "Invalid data type for 'Server'"},
        FullStopCase{"Error (42)", "Error (42)"}, FullStopCase{"Why?", "Why?."},
        FullStopCase{"Stop!", "Stop!"}, FullStopCase{"a-", "a-"}, FullStopCase{"path/", "path/."},
        FullStopCase{"code 7", "code 7."}, FullStopCase{"line\n", "line\n"},
        FullStopCase{QString::fromUtf8("caf\xc3\xa9"), QString::fromUtf8("caf\xc3\xa9.")}));

struct ConfirmCase {
  const char* name;
  std::function<void(QMessageBox*)> answer;
  bool result;
};

void PrintTo(const ConfirmCase& c, std::ostream* os) {
  *os << c.name;
}

class AskConfirmationTest : public ::testing::TestWithParam<ConfirmCase> {};

// Enter counts as Yes because Yes is the default button. Escape and closing the box by its frame
// both count as No, so a question left without a choice is a refusal.
TEST_P(AskConfirmationTest, AnswersYesOnlyForYes) {
  auto answered = OnNextModal<QMessageBox>(GetParam().answer);
  EXPECT_EQ(AskConfirmation("Retrieve data?"), GetParam().result);
  EXPECT_TRUE(*answered);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AskConfirmationTest,
    ::testing::Values(
        ConfirmCase{"Yes", [](QMessageBox* b) { test::PressButton(b, "Yes"); }, true},
        ConfirmCase{"No", [](QMessageBox* b) { test::PressButton(b, "No"); }, false},
        ConfirmCase{"Enter", [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Return); }, true},
        ConfirmCase{"Escape", [](QMessageBox* b) { QTest::keyClick(b, Qt::Key_Escape); }, false},
        ConfirmCase{"CloseBox", [](QMessageBox* b) { b->close(); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AskConfirmationTest, ShowsQuestionWithYesDefaultAndNoOnEscape) {
  auto seen = AnswerNextMessageBox("No");
  AskConfirmation("Close this program?");
  ASSERT_TRUE(seen->has_value());
  const MessageBoxSeen& box = **seen;
  EXPECT_EQ(box.title, "Confirm");
  EXPECT_EQ(box.text, "Close this program?");
  EXPECT_EQ(box.icon, QMessageBox::Question);
  // Which button comes first depends on the platform's style, so the two are checked without
  // regard to order.
  EXPECT_EQ(box.buttons.size(), 2);
  EXPECT_TRUE(box.buttons.contains("Yes"));
  EXPECT_TRUE(box.buttons.contains("No"));
  EXPECT_EQ(box.defaultButton, "Yes");
  EXPECT_EQ(box.escapeButton, "No");
  EXPECT_EQ(box.modality, Qt::ApplicationModal);
  ExpectCentredOnScreen(box.frame);
}

TEST(FontsTest, ClassicFontsMapToSansSerifAtTheirPixelSize) {
  // Points become pixels at 96 to the inch: the 8 points of the classic font give 8 * 96 / 72 =
  // 10.67, rounded to 11, and the 10 points below give 13.33, rounded to 13.
  EXPECT_EQ(ClassicFont().pixelSize(), 11);
  EXPECT_FALSE(ClassicFont().bold());
  EXPECT_TRUE(ClassicFont(FontWeight::Bold).bold());
  EXPECT_EQ(ClassicFont().styleHint(), QFont::SansSerif);
  EXPECT_EQ(MappedFont("Arial", 10).pixelSize(), 13);
  EXPECT_EQ(MappedFont("Courier New", 10).family(), "Courier New") << "other families are kept";
  // The size is in pixels already, so 16 stays 16 with no conversion.
  EXPECT_EQ(MappedPixelFont("MS Sans Serif", 16, FontWeight::Bold).pixelSize(), 16);
}

}  // namespace
}  // namespace mirolet::common
