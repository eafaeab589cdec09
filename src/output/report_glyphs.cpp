/*
 * Lays out plain text by adding up cached glyph advances. Layout asks Find for each character in
 * turn, and a single refusal sends the whole text back to the caller.
 */
#include "output/report_glyphs.h"

namespace mirolet::output {

namespace {

// Latin, Greek and Cyrillic letters, digits, punctuation and symbols: one glyph a character,
// left to right.
bool Plain(QChar c) {
  if (c.unicode() < 0x20 || c.unicode() >= 0x0590 || c.isSurrogate()) return false;
  const QChar::Category category = c.category();
  return category != QChar::Mark_NonSpacing && category != QChar::Mark_SpacingCombining &&
         category != QChar::Mark_Enclosing && category != QChar::Other_Format;
}

}  // namespace

ReportGlyphs::ReportGlyphs(const QFont& font) : raw_(QRawFont::fromFont(font)) {}

const ReportGlyphs::Glyph* ReportGlyphs::Find(QChar c) {
  const auto found = cache_.constFind(c.unicode());
  // Refusals are cached too, under index 0, the font's missing glyph, so the font is asked about a
  // character only once. The pointer holds only until the next insertion, which may move the
  // entries; Layout copies from it at once.
  if (found != cache_.constEnd()) return found->index == 0 ? nullptr : &*found;
  Glyph glyph;
  if (Plain(c)) {
    const QList<quint32> indexes = raw_.glyphIndexesForString(QString(c));
    if (indexes.size() == 1 && indexes.front() != 0) {
      glyph.index = indexes.front();
      glyph.advance = raw_.advancesForGlyphIndexes(indexes).value(0).x();
    }
  }
  const auto stored = cache_.insert(c.unicode(), glyph);
  return glyph.index == 0 ? nullptr : &*stored;
}

bool ReportGlyphs::Layout(const QString& text, QGlyphRun& run, double& width) {
  if (!raw_.isValid()) return false;
  indexes_.resize(text.size());
  positions_.resize(text.size());
  double x = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const Glyph* glyph = Find(text[i]);
    if (glyph == nullptr) return false;
    indexes_[i] = glyph->index;
    positions_[i] = QPointF(x, 0);
    // Advances are summed as they come: 50, 60 and 40 put the glyphs at 0, 50 and 110 and give a
    // width of 150.
    x += glyph->advance;
  }
  run.setRawFont(raw_);
  run.setGlyphIndexes(indexes_);
  run.setPositions(positions_);
  width = x;
  return true;
}

}  // namespace mirolet::output
