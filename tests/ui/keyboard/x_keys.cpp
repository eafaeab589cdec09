#include "x_keys.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTest>

namespace keyboard_test {
namespace {

void Xdotool(const QStringList& arguments) {
  QProcess xdotool;
  xdotool.start(QStringLiteral("xdotool"), arguments);
  ASSERT_TRUE(xdotool.waitForFinished(20000)) << "xdotool did not finish";
  EXPECT_EQ(xdotool.exitCode(), 0) << "xdotool " << arguments.join(' ').toStdString() << ": "
                                   << xdotool.readAllStandardError().toStdString();
}

}  // namespace

void PressKeys(const QStringList& keys) {
  for (const QString& key : keys) {
    Xdotool({QStringLiteral("key"), key});
    // The window takes each key before the next, as when a person types: keys that reach it in
    // one batch would be handled before what the previous one posted (an editor's Enter).
    QTest::qWait(50);
  }
}

void TypeText(const QString& text) {
  Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
}

}  // namespace keyboard_test
