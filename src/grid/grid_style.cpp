/*
 * Builds a fixed table of fourteen styles from colour numbers and font weights, then a style sheet
 * that gives each of them to one element of a table view. Table and sheet are function-local
 * statics, built on first use and kept, so the references handed out stay valid. The sheet copies
 * its styles, so building it builds the table first. Overlay uses neither and merges two styles by
 * value.
 */
#include "grid/grid_style.h"

#include <array>
#include <stdexcept>

#include "platform/sans_serif_font.h"

namespace mirolet::grid {

QColor ColorFromNumber(unsigned number) {
  // 12937777 is 0xC56A31, which gives red 49, green 106 and blue 197.
  return QColor(static_cast<int>(number & 0xFF), static_cast<int>((number >> 8) & 0xFF),
                static_cast<int>((number >> 16) & 0xFF));
}

namespace {

using platform::FontWeight;

// A style's font, when it sets one, is the 11-pixel sans-serif in the weight given.
GridStyle Style(std::optional<unsigned> fill, std::optional<FontWeight> font,
                std::optional<QColor> text) {
  GridStyle style;
  // An aspect not given stays unset rather than becoming a default colour or font, so Overlay can
  // let the base show through.
  if (fill) style.color = ColorFromNumber(*fill);
  if (font) style.font = platform::SansSerifPixelFont(11, *font);
  style.textColor = text;
  return style;
}

// The position in the array is the style's number less one, so reordering entries changes what
// each number means.
const std::array<GridStyle, 14>& Repository() {
  // Where a style sets a font colour as well as a text colour, the text colour is drawn.
  static const std::array<GridStyle, 14> styles = [] {
    const QColor black(0, 0, 0), navy(0, 0, 128), white(255, 255, 255);
    return std::array<GridStyle, 14>{
        Style(15451300, std::nullopt, std::nullopt),  // cxStyle1
        Style(16247513, FontWeight::Normal, black),   // cxStyle2
        Style(16247513, FontWeight::Normal, black),   // cxStyle3
        Style(16247513, FontWeight::Normal, black),   // cxStyle4
        Style(14811135, std::nullopt, black),         // cxStyle5
        Style(14811135, FontWeight::Bold, navy),      // cxStyle6
        Style(14872561, std::nullopt, std::nullopt),  // cxStyle7
        Style(4707838, std::nullopt, black),          // cxStyle8
        Style(12937777, FontWeight::Bold, white),     // cxStyle9
        Style(15451300, std::nullopt, std::nullopt),  // cxStyle10
        Style(4707838, std::nullopt, black),          // cxStyle11
        Style(15451300, std::nullopt, std::nullopt),  // cxStyle12
        Style(14811135, FontWeight::Bold, navy),      // cxStyle13
        Style(12937777, std::nullopt, white),         // cxStyle14
    };
  }();
  return styles;
}

}  // namespace

const GridStyle& GridRepositoryStyle(int number) {
  // Checked before the cast: 0 or a negative number would become a huge index, which operator[]
  // does not check.
  if (number < 1 || number > 14) throw std::out_of_range("no such grid style");
  return Repository()[static_cast<std::size_t>(number - 1)];
}

const GridStyleSheet& GridTableViewStyleSheetDevExpress() {
  static const GridStyleSheet sheet = [] {
    GridStyleSheet s;
    s.caption = QStringLiteral("DevExpress");
    s.Background = GridRepositoryStyle(1);
    s.Content = GridRepositoryStyle(2);
    // Styles 2, 3 and 4 are set alike, so even and odd rows look the same.
    s.ContentEven = GridRepositoryStyle(3);
    s.ContentOdd = GridRepositoryStyle(4);
    s.Inactive = GridRepositoryStyle(10);
    s.IncSearch = GridRepositoryStyle(11);
    s.Selection = GridRepositoryStyle(14);
    s.FilterBox = GridRepositoryStyle(5);
    s.Footer = GridRepositoryStyle(6);
    s.Group = GridRepositoryStyle(7);
    s.GroupByBox = GridRepositoryStyle(8);
    s.Header = GridRepositoryStyle(9);
    s.Indicator = GridRepositoryStyle(12);
    s.Preview = GridRepositoryStyle(13);
    return s;
  }();
  return sheet;
}

// Style 14 over style 2 gives the fill and white text of 14 but keeps the normal-weight font of 2,
// as 14 sets none.
GridStyle Overlay(const GridStyle& base, const GridStyle& top) {
  GridStyle out = base;
  if (top.color) out.color = top.color;
  if (top.font) out.font = top.font;
  if (top.textColor) out.textColor = top.textColor;
  return out;
}

}  // namespace mirolet::grid
