// Texts measured from kept character advances against the same texts shaped in full.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>

#include <cmath>

#include "grid/text_advance.h"

using namespace mirolet::grid;

TEST(TextAdvances, SumsWhatShapingGivesWithKerningAndLigatures) {
  // Liberation Sans kerns "11", "To" and "Ta"; serif fonts join "fi" and "fl" into one glyph.
  const QStringList texts = {"1,111.11",
                             "£11,211.00",
                             "-£0.50",
                             "Total = £1,111.10",
                             "Today",
                             "Wrap AVA",
                             "office fluffy",
                             "payment without treatment",
                             "over-paid",
                             "Count = 37",
                             " a  b ",
                             "Zoë Ångström",
                             "x",
                             ""};
  for (const char* family : {"Liberation Sans", "Liberation Serif", "DejaVu Sans"})
    for (const int weight : {QFont::Normal, QFont::Bold})
      for (const int size : {8, 11, 15}) {
        QFont font(family, size, weight);
        const QFontMetricsF exact(font);
        const QFontMetrics whole(font);
        const auto advances = TextAdvances::Of(font);
        // Twice: once as the pairs are first shaped, once from what was kept.
        for (int round = 0; round < 2; ++round)
          for (const QString& text : texts) {
            const auto advance = advances->Advance(text);
            if (!advance) continue;  // measured in full by the caller
            SCOPED_TRACE(QString("%1 %2 %3pt: \"%4\"")
                             .arg(family)
                             .arg(weight)
                             .arg(size)
                             .arg(text)
                             .toStdString());
            EXPECT_EQ(*advance, exact.horizontalAdvance(text));
            EXPECT_EQ(qRound(*advance), whole.horizontalAdvance(text));
          }
      }
}

TEST(TextAdvances, LeavesToShapingWhatItCannotSum) {
  const auto advances = TextAdvances::Of(QFont("Liberation Sans", 11));
  for (const QString& text : {QString("tab\there"), QString("two\nlines"),
                              QString("soft\u00adhyphen"), QString("€5.00"), QString("Łódź")})
    EXPECT_FALSE(advances->Advance(text).has_value()) << text.toStdString();
  EXPECT_EQ(advances->Advance(QString()), 0.0);
}
