#pragma once
// Draws a cell's text on one line, cut short with an ellipsis when it does not fit. The glyph
// layout of each text is kept (per font), so that repainting cells whose text has not changed
// (a list read again after a save, a scroll back) lays out no text again; laying out text is
// most of what drawing a cell costs.

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QString>

class QPainter;
class QRect;

namespace mirolet::grid {

class CellTextPainter {
 public:
  void Draw(QPainter& painter, const QRect& rect, const QString& text, const QFont& font,
            Qt::Alignment alignment, Qt::TextElideMode elide, Qt::LayoutDirection direction);

 private:
  const QStaticText& Laid(const QString& text, const QFont& font);

  QFont font_;
  int lineHeight_ = 0;
  QHash<QString, QStaticText> laid_;
};

}  // namespace mirolet::grid
