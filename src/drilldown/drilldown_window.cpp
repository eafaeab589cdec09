/*
 * Builds the window that the drill-down windows derive from and fits it to its rows. The
 * constructor puts the band above a read-only grid; the derived window then fills the band, reads
 * its rows and calls FitToRows, which takes its widths from the cells and footer texts present at
 * that moment.
 */
#include "drilldown/drilldown_window.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

#include "chart/chart_offer.h"
#include "common/banded_column.h"
#include "common/fonts.h"
#include "common/frame_fit.h"
#include "common/grid_errors.h"
#include "grid/text_advance.h"

namespace mirolet::drilldown {

namespace {
// Room for a cell's margins and for the frame and scroll bar around the rows.
constexpr int kTextMargin = 12;
constexpr int kFrameMargin = 40;
constexpr int kHeight = 460;
}  // namespace

DrilldownWindow::DrilldownWindow(const grid::GridStyleSheet& styleSheet, QWidget* parent)
    : QDialog(parent) {
  setFont(common::ClassicFont());
  setSizeGripEnabled(true);
  const common::BandedColumn column = common::MakeBandedColumn(*this);
  QVBoxLayout* layout = column.layout;
  Panel1 = column.band;
  band_ = new QHBoxLayout(Panel1);
  band_->setContentsMargins(8, 0, 8, 0);
  band_->setSpacing(16);

  cxGrid1 = new grid::DataGrid(this);
  cxGrid1->setObjectName("cxGrid1");
  cxGrid1->SetEditable(false);
  cxGrid1->SetStyleSheet(styleSheet);
  // A report or spreadsheet that cannot be written says so, as in the main windows.
  common::ShowGridErrors(*cxGrid1);
  chart::OfferChart(*cxGrid1);
  layout->addWidget(cxGrid1, 1);
}

void DrilldownWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::WindowTitleChange) cxGrid1->View()->setAccessibleName(windowTitle());
  QDialog::changeEvent(event);
}

void DrilldownWindow::FitToRows() {
  QTableView* view = cxGrid1->View();
  // This comes first because the loop below reads the widths it sets. It measures headers and
  // cells but not the footer, so a long footer text has to widen its column here.
  cxGrid1->FitColumnsToContents();
  const QFont footerFont = cxGrid1->StyleSheet().Footer.font.value_or(cxGrid1->font());
  const std::shared_ptr<grid::TextAdvances> footer = grid::TextAdvances::Of(footerFont);
  const auto& columns = cxGrid1->Columns();
  int total = 0;
  for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
    const QString text = cxGrid1->FooterText(columns[c].fieldName);
    // As QFontMetrics measures it: the advance to the nearest pixel.
    const int width =
        std::max(view->columnWidth(c), qRound(footer->HorizontalAdvance(text)) + kTextMargin);
    view->setColumnWidth(c, width);
    total += width;
  }
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // Columns of 100 and 150 pixels come to 250, and the window is 290 wide with the frame margin;
  // on a screen narrower than that it takes the screen's width, and the grid scrolls sideways.
  const int width = std::min(total + kFrameMargin, screen.width());
  new common::FrameFit(
      *this, {.size = QSize(width, std::min(kHeight, screen.height())), .topLeft = std::nullopt});
}

}  // namespace mirolet::drilldown
