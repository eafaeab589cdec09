// Prints, one a line, the faces that the windows' "MS Sans Serif" and "Arial" fonts and the
// generic sans-serif family resolve to, so that a test can look at them under another
// font configuration.
#include <QApplication>
#include <QFontInfo>

#include <cstdio>

#include "common/fonts.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QFont generic(QStringLiteral("Sans Serif"));
  generic.setStyleHint(QFont::SansSerif);
  for (const QFont& font : {mirolet::common::ClassicFont(),
                            mirolet::common::MappedPixelFont(QStringLiteral("Arial"), 16,
                                                             mirolet::common::FontWeight::Bold),
                            generic})
    std::printf("%s\n", QFontInfo(font).family().toUtf8().constData());
  return 0;
}
