#pragma once
// A report's cell texts as runs of glyphs taken from a cache of the font's glyphs, so that the
// cells of a long report (a million of them at 95,000 rows) are drawn without shaping each
// text anew. Only plain text goes this way: every character in the font itself, none that
// joins, combines or runs right to left; anything else is drawn as text by the caller.

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QPointF>
#include <QRawFont>
#include <QString>

namespace mirolet::output {

class ReportGlyphs {
 public:
  explicit ReportGlyphs(const QFont& font);

  // Sets the run to the text's glyphs from x = 0 on the baseline and gives its width; false
  // when the text must be shaped (the run is then left unusable).
  bool Layout(const QString& text, QGlyphRun& run, double& width);
  double Ascent() const { return raw_.ascent(); }
  double Descent() const { return raw_.descent(); }

 private:
  struct Glyph {
    quint32 index = 0;
    double advance = 0;
  };
  const Glyph* Find(QChar c);

  QRawFont raw_;
  QHash<char16_t, Glyph> cache_;
  QList<quint32> indexes_;
  QList<QPointF> positions_;
};

}  // namespace mirolet::output
