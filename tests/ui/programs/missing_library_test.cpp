// Both programs on a machine without the client library: each shows an "Application Error"
// box saying so, and ends with exit code 1 once the user has answered it. The programs are run
// as built, on the tests' X server; the box is found, looked at and answered from outside.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>

#include <string>

#include "common/program_message_box.h"
#include "support/beside_tests.h"
#include "support/ui_test_support.h"

namespace {

// Runs xdotool (the X server's own view of windows and keys) and gives what it printed.
QString Xdotool(const QStringList& arguments, bool* ok = nullptr) {
  QProcess xdotool;
  xdotool.start("xdotool", arguments);
  const bool finished = xdotool.waitForFinished(mirolet::test::kModalTimeoutMs);
  if (ok) *ok = finished && xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
  return QString::fromUtf8(xdotool.readAllStandardOutput()).trimmed();
}

// What a window shows on the screen, pixel by pixel.
QImage OnScreen(WId window) {
  return QGuiApplication::primaryScreen()->grabWindow(window).toImage().convertToFormat(
      QImage::Format_RGB32);
}

// How the programs' own box looks with this title, icon and text: the same box, shown here.
QImage BoxShowing(const QString& title, const QString& text) {
  QImage image;
  mirolet::test::OnNextModal<QMessageBox>([&image](QMessageBox* box) {
    image = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
    box->accept();
  });
  mirolet::common::ShowOkBox(title, QMessageBox::Critical, text);
  return image;
}

struct Program {
  const char* name;
  const char* executable;
};

void PrintTo(const Program& p, std::ostream* os) {
  *os << p.name;
}

class MissingLibrary : public ::testing::TestWithParam<Program> {};

TEST_P(MissingLibrary, ShowsAnApplicationErrorAndEndsWithCodeOne) {
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const QString missing = home.path() + "/lib/libfbclient.so.2";
  // What the box must say, drawn before the program runs so that nothing covers its box.
  const QImage expected = BoxShowing(
      "Application Error", "InterBase library " + missing +
                               " not found in the path. Please install InterBase to use this "
                               "functionality.");
  ASSERT_FALSE(expected.isNull());

  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("MIROLET_CLIENT_LIBRARY", missing);
  env.insert("XDG_CONFIG_HOME", home.path());
  program.setProcessEnvironment(env);
  program.start(QString::fromStdString(mirolet::test::BesideTheTests(GetParam().executable)), {});
  ASSERT_TRUE(program.waitForStarted());

  // The program's box, found by its title.
  QString found;
  EXPECT_TRUE(mirolet::test::WaitUntil([&] {
    found = Xdotool({"search", "--onlyvisible", "--name", "^Application Error$"});
    return !found.isEmpty();
  })) << "no \"Application Error\" box appeared";
  if (found.isEmpty()) {
    program.kill();
    program.waitForFinished();
    return;
  }
  const WId box = found.split('\n').first().toULongLong();
  EXPECT_EQ(Xdotool({"getwindowpid", QString::number(box)}).toLongLong(), program.processId())
      << "the box is the program's";
  EXPECT_EQ(Xdotool({"getwindowname", QString::number(box)}), "Application Error");

  // What the box says: pixel for pixel the box with the expected text, once it has been drawn.
  QImage shown;
  if (!mirolet::test::WaitUntil([&] { return (shown = OnScreen(box)) == expected; })) {
    const QString saved =
        QDir::temp().filePath(QString("missing-library-%1-").arg(GetParam().name));
    shown.save(saved + "shown.png");
    expected.save(saved + "expected.png");
    ADD_FAILURE() << "the box does not show the expected text: see " << saved.toStdString()
                  << "{shown,expected}.png";
  }

  // The user presses Enter in the box; the program ends.
  bool answered = false;
  Xdotool({"windowfocus", "--sync", QString::number(box), "key", "Return"}, &answered);
  EXPECT_TRUE(answered);
  ASSERT_TRUE(program.waitForFinished(mirolet::test::kModalTimeoutMs)) << "the program went on";
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 1);
}

INSTANTIATE_TEST_SUITE_P(Programs, MissingLibrary,
                         ::testing::Values(Program{"MiroletInsurance", MIROLET_INSURANCE_EXE},
                                           Program{"MiroletDiaryStats", MIROLET_DIARYSTATS_EXE}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
