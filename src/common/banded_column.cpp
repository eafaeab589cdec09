/*
 * Gives a window a vertical layout without margins or gaps, topped by a raised band 41 pixels
 * high, and returns both for further filling.
 */
#include "common/banded_column.h"

#include <QFrame>
#include <QVBoxLayout>

namespace mirolet::common {

BandedColumn MakeBandedColumn(QWidget& window) {
  auto* layout = new QVBoxLayout(&window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* band = new QFrame(&window);
  band->setObjectName("Panel1");
  band->setFrameStyle(QFrame::Panel | QFrame::Raised);
  band->setFixedHeight(41);
  layout->addWidget(band);
  return {layout, band};
}

}  // namespace mirolet::common
