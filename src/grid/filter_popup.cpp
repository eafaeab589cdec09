/*
 * A popup list that reports one chosen filter value and then deletes itself. The constructor fills
 * the list and marks the active entry; ShowAt sizes and places it. Mouse, keyboard and Choose all
 * end in Chosen, which closes the popup and then calls OnChosen. OnChosen must therefore be set
 * before a choice is made, and a pointer to the popup must not be kept past its closing.
 */
#include "grid/filter_popup.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

namespace mirolet::grid {

namespace {
// The raw value and the "(All)" mark are stored apart from the shown text, so a cell that really
// reads "(All)" is still an ordinary value.
constexpr int kValueRole = Qt::UserRole;
constexpr int kIsAllRole = Qt::UserRole + 1;
constexpr int kVisibleEntries = 15;
}  // namespace

const QString FilterPopup::kAll = QStringLiteral("(All)");
const QString FilterPopup::kBlanks = QStringLiteral("(Blanks)");

FilterPopup::FilterPopup(const QStringList& values, const std::optional<QString>& current,
                         QWidget* parent)
    : QFrame(parent, Qt::Popup), list_(new QListWidget(this)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setFrameStyle(QFrame::Box | QFrame::Plain);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->addWidget(list_);
  list_->setFrameStyle(QFrame::NoFrame);
  list_->setUniformItemSizes(true);

  auto* all = new QListWidgetItem(kAll, list_);
  all->setData(kIsAllRole, true);
  for (const QString& value : values) {
    auto* item = new QListWidgetItem(value.isEmpty() ? kBlanks : value, list_);
    item->setData(kValueRole, value);
    item->setData(kIsAllRole, false);
    // An active filter on the empty string selects "(Blanks)", while no filter at all selects
    // "(All)". A filter whose value is not in the list selects nothing here.
    if (current && *current == value) list_->setCurrentItem(item);
  }
  if (!current) list_->setCurrentItem(all);

  connect(list_, &QListWidget::itemClicked, this, &FilterPopup::Chosen);
  connect(list_, &QListWidget::itemActivated, this, &FilterPopup::Chosen);
  // From the keyboard: arrows move, Enter or Space chooses, Esc closes the list unchanged.
  auto* space =
      new QShortcut(QKeySequence(Qt::Key_Space), list_, nullptr, nullptr, Qt::WidgetShortcut);
  connect(space, &QShortcut::activated, this, [this] { Chosen(list_->currentItem()); });
}

void FilterPopup::Chosen(QListWidgetItem* item) {
  if (item == nullptr) return;
  std::optional<QString> value;
  if (!item->data(kIsAllRole).toBool()) value = item->data(kValueRole).toString();
  auto chosen = OnChosen;  // the popup goes away with close()
  close();
  // The callback runs after the popup has closed, on the local copy. No value means "(All)"; an
  // empty string means blanks.
  if (chosen) chosen(value);
}

bool FilterPopup::Choose(const QString& entryText) {
  const auto items = list_->findItems(entryText, Qt::MatchExactly);
  if (items.isEmpty()) return false;
  // If several entries share the text, the first wins; for "(All)" that is the entry that removes
  // the filter.
  Chosen(items.front());
  return true;
}

void FilterPopup::ShowAt(const QPoint& globalPos, int minimumWidth) {
  const int rowHeight = std::max(list_->sizeHintForRow(0), fontMetrics().height() + 2);
  // Longer lists scroll: 40 entries with rows 18 high show 15 rows, in a height of 15 * 18 + 4 =
  // 274.
  const int rows = std::min(list_->count(), kVisibleEntries);
  const int width = std::max(minimumWidth, list_->sizeHintForColumn(0) + 30);
  resize(width, rows * rowHeight + 4);
  QPoint pos = globalPos;
  if (const QScreen* screen = QGuiApplication::screenAt(globalPos)) {
    const QRect area = screen->availableGeometry();
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires, when the list is wider than the screen.
    pos.setX(std::clamp(pos.x(), area.left(), std::max(area.left(), area.right() - width)));
    // A list that would pass the bottom edge ends at the given point instead of starting there,
    // but never starts above the screen's top.
    if (pos.y() + height() > area.bottom()) pos.setY(std::max(area.top(), pos.y() - height()));
  }
  move(pos);
  show();
  list_->setFocus();
}

}  // namespace mirolet::grid
