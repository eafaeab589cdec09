#pragma once
// The print preview: one page of the report at a time, painted when it is shown (opening it
// costs nothing however many pages there are), with page and zoom buttons, Print and Save as
// PDF.

#include <QDialog>

#include <functional>

class QLabel;
class QScrollArea;

namespace mirolet::output {

class ReportPainter;

class ReportPage : public QWidget {
  Q_OBJECT

 public:
  ReportPage(const ReportPainter& report, QWidget* parent = nullptr);
  void SetPage(int page);
  int Page() const { return page_; }
  // Screen pixels per report unit.
  void SetZoom(double zoom);
  double Zoom() const { return zoom_; }
  // The zoom at which the page is `width` pixels wide.
  double ZoomForWidth(int width) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const ReportPainter& report_;
  int page_ = 0;
  double zoom_ = 0.1;
};

class ReportPreview : public QDialog {
  Q_OBJECT

 public:
  ReportPreview(const ReportPainter& report, QWidget* parent = nullptr);

  ReportPage* PageWidget() const { return page_; }
  void ShowPage(int page);
  QString PageText() const;

  // The preview's Print and Save as PDF, with their errors; the grid reports them.
  std::function<void(const std::exception&)> OnError;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Run(const std::function<void()>& action);
  void FitWidth();

  const ReportPainter& report_;
  ReportPage* page_;
  QScrollArea* scroll_;
  QLabel* pageLabel_;
};

}  // namespace mirolet::output
