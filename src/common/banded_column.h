#pragma once
// The column a dialog is laid out in: no margins, and across its top the raised band of the
// dialog's own controls and captions (named "Panel1", 41 pixels high, as the main windows' band).

class QFrame;
class QVBoxLayout;
class QWidget;

namespace mirolet::common {

struct BandedColumn {
  QVBoxLayout* layout;
  QFrame* band;  // empty: the dialog lays out what it holds
};

// Sets the column as the window's layout, the band already in it.
BandedColumn MakeBandedColumn(QWidget& window);

}  // namespace mirolet::common
