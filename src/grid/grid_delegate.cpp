#include "grid/grid_delegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QSignalBlocker>

#include "data/field.h"
#include "grid/date_editor.h"
#include "grid/grid_proxy.h"
#include "grid/query_model.h"

namespace mirolet::grid {

namespace {
// Cells remembered as drawn: a few screens' worth; past it they start again.
constexpr qsizetype kShownCells = 4096;

quint64 CellKey(int row, int column) {
  return (static_cast<quint64>(static_cast<quint32>(row)) << 32) | static_cast<quint32>(column);
}
}  // namespace

GridDelegate::GridDelegate(QAbstractItemView* view, GridProxy* proxy, QueryTableModel* model)
    : QStyledItemDelegate(view), view_(view), proxy_(proxy), model_(model) {}

void GridDelegate::SetStyleSheet(const GridStyleSheet& sheet) {
  sheet_ = sheet;
}

int GridDelegate::SourceColumn(const QModelIndex& index) const {
  return proxy_->mapToSource(index).column();
}

bool GridDelegate::ViewHasFocus() const {
  const QWidget* focus = QApplication::focusWidget();
  return focus != nullptr && (focus == view_ || view_->isAncestorOf(focus)) &&
         view_->isActiveWindow();
}

GridStyle GridDelegate::CellStyle(int shownRow, RowLook look) const {
  GridStyle style =
      Overlay(sheet_.Content, shownRow % 2 == 0 ? sheet_.ContentEven : sheet_.ContentOdd);
  if (look == RowLook::Selected) {
    const GridStyle& selection = ViewHasFocus() ? sheet_.Selection : sheet_.Inactive;
    // The selection's own fill and text colour; without them, the platform's highlight.
    style.color = selection.color;
    if (selection.textColor) style.textColor = selection.textColor;
    if (!selection.color && !selection.textColor) style.textColor.reset();
    if (selection.font) style.font = selection.font;
  }
  return style;
}

void GridDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  const bool selected = option->state & QStyle::State_Selected;
  const GridStyle style = CellStyle(index.row(), selected ? RowLook::Selected : RowLook::Plain);
  if (style.font) option->font = *style.font;
  if (selected) {
    // The selection is a plain fill of its style's colour, whatever the window's state.
    if (style.color) option->palette.setColor(QPalette::All, QPalette::Highlight, *style.color);
    if (style.textColor)
      option->palette.setColor(QPalette::All, QPalette::HighlightedText, *style.textColor);
  } else {
    if (style.color) option->backgroundBrush = *style.color;
    if (style.textColor) option->palette.setColor(QPalette::All, QPalette::Text, *style.textColor);
  }
  // The whole row is the focus: no dotted frame around one cell.
  option->state &= ~QStyle::State_HasFocus;
}

bool GridDelegate::CheckColumn(const QModelIndex& index) const {
  return model_->Column(SourceColumn(index)).kind == ColumnKind::CheckBox;
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const {
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  if (shown_.size() >= kShownCells) shown_.clear();
  shown_.insert(
      CellKey(index.row(), index.column()),
      {opt.features & QStyleOptionViewItem::HasDisplay ? opt.text : QString(),
       opt.features & QStyleOptionViewItem::HasCheckIndicator ? static_cast<int>(opt.checkState)
                                                              : -1});
  const QWidget* widget = opt.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  if (!CheckColumn(index)) {
    if (!PaintTextCell(painter, opt, style))
      style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    return;
  }
  // A check box centred in its cell; its text ("Yes"/"No") is for copy and tooltips.
  style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
  QStyleOptionViewItem check = opt;
  const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, widget);
  check.rect = QRect(QPoint(0, 0), box.size());
  check.rect.moveCenter(opt.rect.center());
  check.state = (check.state & ~(QStyle::State_On | QStyle::State_Off)) |
                (opt.checkState == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
  style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, widget);
}

GridDelegate::Shown GridDelegate::ShownBy(const QModelIndex& index, const QLocale& locale) const {
  // As the item options take them: the display text (line breaks as the view shows them) and
  // the check state.
  Shown shown;
  const QVariant text = index.data(Qt::DisplayRole);
  if (text.isValid() && !text.isNull()) shown.text = displayText(text, locale);
  const QVariant check = index.data(Qt::CheckStateRole);
  if (check.isValid() && !check.isNull()) shown.check = check.toInt();
  return shown;
}

QList<QModelIndex> GridDelegate::ShownCellsChanged() const {
  QList<QModelIndex> changed;
  const QAbstractItemModel* model = view_->model();
  const QLocale locale = view_->locale();
  for (auto cell = shown_.cbegin(); cell != shown_.cend(); ++cell) {
    const QModelIndex index = model->index(static_cast<int>(cell.key() >> 32),
                                           static_cast<int>(cell.key() & 0xffffffffU));
    if (index.isValid() && ShownBy(index, locale) != cell.value()) changed.push_back(index);
  }
  return changed;
}

bool GridDelegate::PaintTextCell(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QStyle* style) const {
  constexpr auto kOther = QStyleOptionViewItem::HasDecoration |
                          QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::WrapText;
  if ((option.features & kOther) || (option.state & QStyle::State_Editing) ||
      option.text.contains(QChar::LineSeparator) || option.text.contains(u'\n'))
    return false;
  // As the style draws an item: its panel (fill or selection), then the text in the colour of
  // the window's state, inset by the focus frame's margin.
  style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, option.widget);
  QPalette::ColorGroup group =
      option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
  if (group == QPalette::Normal && !(option.state & QStyle::State_Active))
    group = QPalette::Inactive;
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
  painter->save();
  painter->setPen(option.palette.color(
      group, option.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
  text_.Draw(*painter, option.rect.adjusted(margin, 0, -margin, 0), option.text, option.font,
             option.displayAlignment, option.textElideMode, option.direction);
  painter->restore();
  return true;
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
  const int column = SourceColumn(index);
  const GridStyle style = CellStyle(index.row(), RowLook::Plain);
  QWidget* editor = nullptr;
  if (model_->Column(column).kind == ColumnKind::Date) {
    auto* date = new DateEditor(parent);
    date->setFrame(false);
    connect(date, &QLineEdit::textEdited, this, &GridDelegate::EditorModified);
    connect(date, &DateEditor::DateChosen, this, &GridDelegate::EditorModified);
    editor = date;
  } else {
    auto* line = new QLineEdit(parent);
    line->setFrame(false);
    // No length limit here: the editor would cut a longer stored value the moment it opened.
    // Text beyond the column's length is refused when the edit is taken (QueryTableModel).
    const QVariant align = index.data(Qt::TextAlignmentRole);
    if (align.isValid()) line->setAlignment(align.value<Qt::Alignment>());
    connect(line, &QLineEdit::textEdited, this, &GridDelegate::EditorModified);
    editor = line;
  }
  if (style.font) editor->setFont(*style.font);
  QPalette palette = editor->palette();
  if (style.color) palette.setColor(QPalette::Base, *style.color);
  if (style.textColor) palette.setColor(QPalette::Text, *style.textColor);
  editor->setPalette(palette);
  Q_UNUSED(option);
  return editor;
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  if (auto* date = qobject_cast<DateEditor*>(editor)) {
    // Keep what the user has typed when the view asks again for the same row.
    if (date->isModified()) return;
    const QVariant value = index.data(Qt::EditRole);
    if (value.typeId() == QMetaType::QString)
      date->setText(value.toString());  // a typed text the field refused, shown again
    else
      date->SetDate(value.toDate());
    return;
  }
  if (auto* line = qobject_cast<QLineEdit*>(editor)) {
    // Keep what the user has typed when the view asks again for the same row.
    if (!line->isModified()) line->setText(index.data(Qt::EditRole).toString());
    return;
  }
  QStyledItemDelegate::setEditorData(editor, index);
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                const QModelIndex& index) const {
  if (auto* line = qobject_cast<QLineEdit*>(editor)) {
    if (!line->isModified()) return;  // nothing typed: leave the value as read
    model->setData(index, line->text(), Qt::EditRole);
    return;
  }
  QStyledItemDelegate::setModelData(editor, model, index);
}

}  // namespace mirolet::grid
