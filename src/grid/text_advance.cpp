/*
 * Measures text by adding up cached character advances and pair kerning. Advance walks the text,
 * asking Kerning about each neighbouring pair and CharAdvance about each character, and both fill
 * their caches the first time they are asked. When a character or pair cannot be summed, Width
 * passes the empty result on, while HorizontalAdvance measures the whole text instead. Of hands
 * every holder of a kept font the same object, so they share its caches.
 */
#include "grid/text_advance.h"

#include <QGlyphRun>
#include <QTextLayout>

#include <algorithm>

namespace mirolet::grid {

namespace {

constexpr std::size_t kLatin1 = 256;
// Fonts kept: a program shows a few (cells, headers, footers, and each zoom step of them).
constexpr std::size_t kFonts = 24;

// The glyphs a text is shaped into.
qsizetype Glyphs(const QString& text, const QFont& font) {
  QTextLayout layout(text, font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  qsizetype glyphs = 0;
  for (const QGlyphRun& run : layout.glyphRuns()) glyphs += run.glyphIndexes().size();
  return glyphs;
}

}  // namespace

std::shared_ptr<TextAdvances> TextAdvances::Of(const QFont& font) {
  static std::vector<std::shared_ptr<TextAdvances>> kept;
  for (const auto& advances : kept)
    if (advances->font_ == font) return advances;
  // The font added first goes, however recently it was used; holders of its pointer keep it alive.
  if (kept.size() == kFonts) kept.erase(kept.begin());
  kept.push_back(std::shared_ptr<TextAdvances>(new TextAdvances(font)));
  return kept.back();
}

TextAdvances::TextAdvances(const QFont& font)
    : font_(font),
      metrics_(font),
      advances_(kLatin1, -1),
      overhangs_(kLatin1, -1),
      pairs_(kLatin1 * kLatin1, -1) {}

qreal TextAdvances::CharAdvance(char16_t c) {
  qreal& advance = advances_[c];
  if (advance < 0) advance = metrics_.horizontalAdvance(QChar(c));
  return advance;
}

std::optional<qreal> TextAdvances::Kerning(char16_t a, char16_t b) {
  // Both characters are below 256, so each pair has its own index: 'A' (65) and 'V' (86) give 65 *
  // 256 + 86 = 16726.
  const auto pair = static_cast<char16_t>(a * kLatin1 + b);
  signed char& kind = pairs_[pair];
  if (kind < 0) {
    const QChar chars[] = {QChar(a), QChar(b)};
    const QString text(chars, 2);
    const qreal kerning = metrics_.horizontalAdvance(text) - CharAdvance(a) - CharAdvance(b);
    if (kerning == 0) {
      kind = 0;
    } else if (Glyphs(text, font_) == 2) {
      kind = 1;
      kerned_.insert(pair, kerning);
    } else {
      kind = 2;
    }
  }
  switch (kind) {
    case 0:
      return 0.0;
    case 1:
      return kerned_.value(pair);
    default:
      return std::nullopt;
  }
}

std::optional<qreal> TextAdvances::Advance(QStringView text) {
  qreal advance = 0;
  char16_t previous = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    // Controls and the soft hyphen are laid out by rules of their own: measured in full.
    if (c >= kLatin1 || c < 0x20 || (c >= 0x7f && c < 0xa0) || c == 0xad) return std::nullopt;
    if (i > 0) {
      const std::optional<qreal> kerning = Kerning(previous, c);
      if (!kerning) return std::nullopt;
      advance += *kerning;
    }
    advance += CharAdvance(c);
    previous = c;
  }
  return advance;
}

qreal TextAdvances::HorizontalAdvance(QStringView text) {
  const std::optional<qreal> sum = Advance(text);
  return sum ? *sum : metrics_.horizontalAdvance(text.toString());
}

std::optional<qreal> TextAdvances::Width(QStringView text) {
  std::optional<qreal> advance = Advance(text);
  // An empty text has no last character to look up; its width is 0.
  if (!advance || text.isEmpty()) return advance;
  qreal& overhang = overhangs_[text.back().unicode()];
  // A negative right bearing means ink past the advance: -1.5 gives 1.5, while 2 gives 0. Clamping
  // also keeps a measured value from looking unmeasured.
  if (overhang < 0) overhang = std::max(0.0, -metrics_.rightBearing(text.back()));
  return *advance + overhang;
}

}  // namespace mirolet::grid
