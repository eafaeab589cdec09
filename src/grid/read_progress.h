#pragma once
// What a grid shows while its query reads: how many rows have arrived, and a Stop button
// beside it, over the empty grid. Between batches of rows the window paints and answers the
// window manager, but takes no input except Stop and Esc (see input_gate.h); the rows are not
// looked at until the read is done.

#include <QFrame>
#include <QPointer>
#include <QString>

#include <cstddef>
#include <memory>

class QLabel;
class QPushButton;

namespace mirolet::grid {

class InputGate;

// The words a grid uses for its read.
struct ReadTexts {
  // What is being read, after "Reading": "the summary".
  QString subject = QStringLiteral("the rows");
  // The message of a stopped read.
  QString stopped = QStringLiteral("Reading was stopped; nothing is shown.");
};

class ReadProgress : public QFrame {
  Q_OBJECT

 public:
  // Stands centred over `over` (the grid's frame), a child of parent (the grid). While the
  // grid's window is not on the screen yet (a drill-down reads before it shows), it stands
  // over the active window instead.
  ReadProgress(QWidget* parent, QWidget* over);
  ~ReadProgress() override;

  void SetTexts(ReadTexts texts) { texts_ = std::move(texts); }
  const ReadTexts& Texts() const { return texts_; }

  // A batch has arrived: shows the count (and the frame, the first time), lets the window
  // paint and answer, and throws data::ReadStopped when Stop or Esc was pressed meanwhile.
  void Tick(std::size_t rows);
  // The read is over: the frame goes, the focus goes back where it was.
  void End();
  bool Reading() const { return gate_ != nullptr; }

  QPushButton* StopButton() const { return stop_; }
  QString Text() const;

  // Stops every read now running (the program is being ended).
  static void StopAll();

 private:
  void Begin();
  void RequestStop() { stopRequested_ = true; }
  void Place();

  QWidget* home_;
  QWidget* homeOver_;
  QWidget* over_;
  QLabel* label_;
  QPushButton* stop_;
  ReadTexts texts_;
  std::unique_ptr<InputGate> gate_;
  QPointer<QWidget> focusBefore_;
  bool stopRequested_ = false;
};

}  // namespace mirolet::grid
