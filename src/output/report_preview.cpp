/*
 * Shows the report on screen with the same PaintPage that printing uses, inside a scrolling
 * dialog. The toolbar and keys change only the page number and the zoom held by ReportPage, which
 * then repaints itself. Both classes keep a reference to the report, so it must outlive them.
 */
#include "output/report_preview.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "output/report_output.h"
#include "output/report_painter.h"

namespace mirolet::output {

ReportPage::ReportPage(const ReportPainter& report, QWidget* parent)
    : QWidget(parent), report_(report) {
  // Tells Qt not to clear the background first, so paintEvent has to fill the whole widget itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  SetZoom(zoom_);
}

void ReportPage::SetPage(int page) {
  // Clamping here lets the buttons ask for one page before the first or after the last without
  // checking.
  page_ = std::clamp(page, 0, report_.Layout().PageCount() - 1);
  update();
}

void ReportPage::SetZoom(double zoom) {
  // Zoom is screen pixels to a report unit: 96 / 720, about 0.133, shows the sheet at its nominal
  // size. The limits keep a portrait sheet between 120 and 5953 pixels wide.
  zoom_ = std::clamp(zoom, 0.02, 1.0);
  const QSizeF sheet = report_.Layout().PageSize() * zoom_;
  setFixedSize(static_cast<int>(std::ceil(sheet.width())),
               static_cast<int>(std::ceil(sheet.height())));
  update();
}

double ReportPage::ZoomForWidth(int width) const {
  return width / report_.Layout().PageSize().width();
}

void ReportPage::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.scale(zoom_, zoom_);
  const QMarginsF margins = ReportLayout::Margins();
  // The widget shows the whole sheet, so the margins are added here; when printing, the device's
  // page layout supplies them. They are in report units and so must come after the scaling.
  painter.translate(margins.left(), margins.top());
  report_.PaintPage(painter, page_);
}

ReportPreview::ReportPreview(const ReportPainter& report, QWidget* parent)
    : QDialog(parent),
      report_(report),
      page_(new ReportPage(report)),
      scroll_(new QScrollArea(this)),
      pageLabel_(new QLabel(this)) {
  setWindowTitle(QStringLiteral("Print Preview"));
  setSizeGripEnabled(true);
  auto* tools = new QToolBar(this);
  const auto add = [&](const QString& text, QKeySequence key, auto slot) {
    QAction* action = tools->addAction(text, this, slot);
    if (!key.isEmpty()) action->setShortcut(key);
    return action;
  };
  add(QStringLiteral("First"), QKeySequence(Qt::CTRL | Qt::Key_Home), [this] { ShowPage(0); });
  add(QStringLiteral("Previous"), QKeySequence(Qt::Key_PageUp),
      [this] { ShowPage(page_->Page() - 1); });
  tools->addWidget(pageLabel_);
  add(QStringLiteral("Next"), QKeySequence(Qt::Key_PageDown),
      [this] { ShowPage(page_->Page() + 1); });
  add(QStringLiteral("Last"), QKeySequence(Qt::CTRL | Qt::Key_End),
      [this] { ShowPage(report_.Layout().PageCount() - 1); });
  tools->addSeparator();
  add(QStringLiteral("Zoom in"), QKeySequence::ZoomIn,
      [this] { page_->SetZoom(page_->Zoom() * 1.25); });
  add(QStringLiteral("Zoom out"), QKeySequence::ZoomOut,
      [this] { page_->SetZoom(page_->Zoom() / 1.25); });
  add(QStringLiteral("Fit width"), {}, [this] { FitWidth(); });
  tools->addSeparator();
  add(QStringLiteral("Print..."), QKeySequence::Print,
      [this] { Run([this] { PrintReportWithDialog(report_, this); }); });
  add(QStringLiteral("Save as PDF..."), {},
      [this] { Run([this] { SaveReportAsPdf(report_, this); }); });
  add(QStringLiteral("Close"), {}, [this] { accept(); });

  // The scroll area takes ownership of the page, which was created without a parent.
  scroll_->setWidget(page_);
  scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  scroll_->setBackgroundRole(QPalette::Dark);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(tools);
  layout->addWidget(scroll_, 1);

  resize(report.Layout().Landscape() ? QSize(1000, 760) : QSize(760, 900));
  // Follows the resize, because the fit is worked out from the dialog's width.
  FitWidth();
  ShowPage(0);
}

void ReportPreview::FitWidth() {
  // Room for the vertical scroll bar is set aside whether or not it shows, so that its appearing
  // does not cover part of the fitted page. With a bar of 16 a dialog 760 wide leaves 720, a zoom
  // of about 0.121 in portrait.
  const int room = std::max(200, width() - scroll_->verticalScrollBar()->sizeHint().width() - 24);
  page_->SetZoom(page_->ZoomForWidth(room));
}

void ReportPreview::ShowPage(int page) {
  page_->SetPage(page);
  scroll_->verticalScrollBar()->setValue(0);
  // The label is made after SetPage, so it shows the clamped page and not the one asked for.
  pageLabel_->setText(QStringLiteral("  ") + PageText() + QStringLiteral("  "));
}

QString ReportPreview::PageText() const {
  return PageNumberText(page_->Page() + 1, report_.Layout().PageCount());
}

void ReportPreview::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Home) {
    ShowPage(0);
  } else if (event->key() == Qt::Key_End) {
    ShowPage(report_.Layout().PageCount() - 1);
  } else {
    // Other keys go on to QDialog, which among other things closes on Escape.
    QDialog::keyPressEvent(event);
    return;
  }
  event->accept();
}

void ReportPreview::Run(const std::function<void()>& action) {
  // Printing and saving report failure by throwing, and an exception must not escape from a slot
  // into Qt's event loop. It goes to OnError when one is set, and the preview stays open.
  try {
    action();
  } catch (const std::exception& e) {
    if (OnError) OnError(e);
  }
}

}  // namespace mirolet::output
