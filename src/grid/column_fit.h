#pragma once
// Column widths that fit the rows once they are read, as QTableView::resizeColumnsToContents
// gives them, for less: a plain text cell is measured by its text's advance in its font, each
// distinct text once, rather than through the style's item layout (a text layout and shaping
// per cell, and a full item option with its palette) that is most of what that fit costs.

class QTableView;

namespace mirolet::grid {

class GridDelegate;

// Each column becomes the larger of its header's size hint and its widest cell (the first rows
// up to the vertical header's resize precision, as the view counts them), one pixel more for
// the grid line; cells that are not one line of text are asked of the delegate as the view
// asks them.
void FitColumnsToContents(QTableView& view, const GridDelegate& delegate);

}  // namespace mirolet::grid
