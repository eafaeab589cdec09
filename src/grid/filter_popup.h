#pragma once
// The drop-down list of a column's filter: "(All)", then the column's distinct values as
// shown ("(Blanks)" for empty cells). Choosing an entry (a click, Enter or Space) reports it
// and closes the list; Esc closes it unchanged.

#include <QFrame>
#include <QStringList>

#include <functional>
#include <optional>

class QListWidget;
class QListWidgetItem;

namespace mirolet::grid {

class FilterPopup : public QFrame {
  Q_OBJECT

 public:
  static const QString kAll;
  static const QString kBlanks;

  // values: as GridProxy::DistinctValues gives them; current: the active filter, if any.
  FilterPopup(const QStringList& values, const std::optional<QString>& current,
              QWidget* parent = nullptr);

  // Called with the chosen value (no value: "(All)").
  std::function<void(std::optional<QString>)> OnChosen;

  QListWidget* List() const { return list_; }
  // Chooses the entry with this text, as a click on it would; false when there is none.
  bool Choose(const QString& entryText);
  void ShowAt(const QPoint& globalPos, int minimumWidth);

 private:
  void Chosen(QListWidgetItem* item);
  QListWidget* list_;
};

}  // namespace mirolet::grid
