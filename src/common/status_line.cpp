#include "common/status_line.h"

#include <QSizePolicy>

namespace mirolet::common {

StatusLine::StatusLine(QWidget* parent) : QLabel(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(1);
  setIndent(2);
  setFixedHeight(kHeight);
  setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // A connection target is shown as it is, never read as markup.
  setTextFormat(Qt::PlainText);
  // A long target is cut at the window's edge instead of widening the window.
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  setMinimumWidth(0);
}

}  // namespace mirolet::common
