// The faces the windows' fonts resolve to on this machine, and without Liberation Sans.
#include "common/fonts.h"
#include "support/beside_tests.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace mirolet::common {
namespace {

// Checks the faces Qt resolves the classic fonts to, twice over: in this process with the
// machine's own font configuration, then in a child process with one that hides Liberation Sans.
// The child is needed because fontconfig takes its configuration when a program first uses fonts,
// and this program has done so already. The child reports in plain lines, which are compared by
// position.
TEST(FontFaces, ClassicFamiliesAreLiberationSans) {
  ASSERT_TRUE(QFontDatabase::families().contains("Liberation Sans"))
      << "fonts-liberation2 is one of the packages scripts/setup installs";
  struct Case {
    const char* name;
    QFont font;
  } cases[] = {
      {"MS Sans Serif, 8 pt", ClassicFont()},
      {"MS Sans Serif, 8 pt, bold", ClassicFont(FontWeight::Bold)},
      {"MS Sans Serif, 11 px, bold", MappedPixelFont("MS Sans Serif", 11, FontWeight::Bold)},
      {"Arial, 16 px, bold", MappedPixelFont("Arial", 16, FontWeight::Bold)},
  };
  for (const Case& c : cases) EXPECT_EQ(QFontInfo(c.font).family(), "Liberation Sans") << c.name;
}

TEST(FontFaces, WithoutLiberationSansTheGenericSansSerifStandsIn) {
  // The machine's font configuration, with Liberation Sans taken out.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile config(dir.filePath("fonts.conf"));
  ASSERT_TRUE(config.open(QIODevice::WriteOnly));
  config.write(R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <selectfont><rejectfont><pattern>
    <patelt name="family"><string>Liberation Sans</string></patelt>
  </pattern></rejectfont></selectfont>
</fontconfig>
)");
  // Closing writes out the buffered text, so the child finds the whole configuration.
  config.close();

  QProcess probe;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("FONTCONFIG_FILE", config.fileName());
  probe.setProcessEnvironment(env);
  probe.start(QString::fromStdString(mirolet::test::BesideTheTests(MIROLET_FONT_PROBE_EXE)), {});
  // False as well when the probe never started, so the exit code below is read only from a run
  // that ended.
  ASSERT_TRUE(probe.waitForFinished(60000));
  ASSERT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
  const QStringList faces = QString::fromUtf8(probe.readAllStandardOutput()).split('\n');
  // Each printed line ends in a newline, so three faces split into four strings, the last one
  // empty; index 2 needs at least three.
  ASSERT_GE(faces.size(), 3);
  const QString generic = faces[2];
  EXPECT_NE(generic, "Liberation Sans");
  EXPECT_FALSE(generic.isEmpty());
  EXPECT_EQ(faces[0], generic) << "MS Sans Serif";
  EXPECT_EQ(faces[1], generic) << "Arial";
}

}  // namespace
}  // namespace mirolet::common
