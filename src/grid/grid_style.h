#pragma once
// The look of a table view: one style per element, each setting only what it names (fill
// colour, font, text colour); whatever a style leaves out is the grid's default look.

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

namespace mirolet::grid {

struct GridStyle {
  std::optional<QColor> color;  // fill
  std::optional<QFont> font;
  std::optional<QColor> textColor;  // the colour text is drawn in
};

struct GridStyleSheet {
  QString caption;
  GridStyle Background;   // the part of the view not covered by rows
  GridStyle Content;      // the data cells
  GridStyle ContentEven;  // data cells of even rows (over Content)
  GridStyle ContentOdd;   // data cells of odd rows (over Content)
  GridStyle Inactive;     // the selected row while the grid does not have the focus
  GridStyle IncSearch;    // text matched by incremental search
  GridStyle Selection;    // the selected row while the grid has the focus
  GridStyle FilterBox;    // the bar that shows the active filter
  GridStyle Footer;       // the footer with the summaries
  GridStyle Group;        // group rows
  GridStyle GroupByBox;   // the group-by box
  GridStyle Header;       // the column headers
  GridStyle Indicator;    // the row indicator column
  GridStyle Preview;      // the preview section of a row
};

// A colour number of the practice product's platform: 0x00BBGGRR, red in the lowest byte and
// blue in the highest (15451300 is red 164, green 196, blue 235). The top byte is ignored. The
// grid's styles and the busy sweep's bar are given in these numbers.
QColor ColorFromNumber(unsigned number);

// The fourteen styles cxStyle1 .. cxStyle14 of the style repository (number 1 to 14).
const GridStyle& GridRepositoryStyle(int number);

// "DevExpress": the style sheet that every grid of the system uses.
const GridStyleSheet& GridTableViewStyleSheetDevExpress();

// A style over another: each aspect the top style sets wins.
GridStyle Overlay(const GridStyle& base, const GridStyle& top);

}  // namespace mirolet::grid
