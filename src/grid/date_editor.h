#pragma once
// The in-place editor of a date cell: a line of text, typed freely (the whole date, with or
// without separators, read when the edit is taken: grid/typed_date.h), with a calendar to
// choose from (the button at its end, Alt+Down or F4). A section editor would move on to the
// month by itself after two digits, so a typed "/" skipped the month.

#include <QDate>
#include <QLineEdit>

class QCalendarWidget;
class QFrame;

namespace mirolet::grid {

class DateEditor : public QLineEdit {
  Q_OBJECT

 public:
  explicit DateEditor(QWidget* parent = nullptr);

  // The date shown in the locale's short format; an invalid date shows nothing. Not a change
  // of the user's.
  void SetDate(const QDate& date);
  // The calendar, open or not.
  QCalendarWidget* Calendar() const { return calendar_; }
  bool CalendarOpen() const;
  void OpenCalendar();

 signals:
  // A date chosen from the calendar: the text changed as if typed.
  void DateChosen();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Choose(QDate date);
  QFrame* popup_;
  QCalendarWidget* calendar_;
};

}  // namespace mirolet::grid
