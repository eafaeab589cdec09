#pragma once
// The advance of a line of text in a font as a sum of its characters' advances and of the
// kerning between neighbours, kept for the program's life: measuring a cell's text then costs
// a few look-ups instead of a text layout and shaping. Each pair of neighbouring characters is
// shaped once: a pair that shapes as two glyphs adds its two advances and its kerning, as in
// any text (kerning moves a glyph by its right neighbour alone); a pair that becomes one glyph
// (a ligature) makes every text holding it measured in full.

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QStringView>

#include <memory>
#include <optional>
#include <vector>

namespace mirolet::grid {

class TextAdvances {
 public:
  // The kept advances of the font, made on first use; shared, so that a holder keeps them
  // while the program's set of kept fonts moves on.
  static std::shared_ptr<TextAdvances> Of(const QFont& font);

  // The text's advance, as QFontMetricsF::horizontalAdvance gives it; none when the text
  // cannot be summed (a character outside Latin-1 or a control, or a ligature): then it must
  // be measured in full.
  std::optional<qreal> Advance(QStringView text);
  // The advance and the last glyph's overhang past it, as a text line measures one line.
  std::optional<qreal> Width(QStringView text);
  // The advance summed, or measured in full where it cannot be.
  qreal HorizontalAdvance(QStringView text);

  const QFontMetricsF& Metrics() const { return metrics_; }

 private:
  explicit TextAdvances(const QFont& font);
  qreal CharAdvance(char16_t c);
  // The kerning between a and b; none for a ligature.
  std::optional<qreal> Kerning(char16_t a, char16_t b);

  QFont font_;
  QFontMetricsF metrics_;
  std::vector<qreal> advances_;     // Latin-1 characters; negative until measured
  std::vector<qreal> overhangs_;    // past the advance, as the last character of a text
  std::vector<signed char> pairs_;  // 0 no kerning, 1 kerned, 2 a ligature, -1 not yet shaped
  QHash<char16_t, qreal> kerned_;   // the kerning of the kerned pairs (a * 256 + b)
};

}  // namespace mirolet::grid
