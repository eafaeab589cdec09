/*
 * Gives Qt's accessibility a tree for a chart: a widget object for the view, with one child object
 * a bar. Qt gets the first from ChartFactory; the bars come from MakeBarAccessible, and the chart
 * object finds them through the ids the view hands out. Neither kind stores chart data, so answers
 * follow what the view holds at the moment.
 */
#include "chart/chart_accessible.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>

#include "chart/chart_view.h"

namespace mirolet::chart {

namespace {

// Knows its bar only by index. The QPointer turns null when the view is destroyed, so an object
// that outlives it answers with empty values instead of reading freed memory.
class BarAccessible : public QAccessibleInterface {
 public:
  BarAccessible(ChartView& view, int bar) : view_(&view), bar_(bar) {}

  // Also turns false when the data shrinks: bar 5 is gone once only four bars are left.
  bool isValid() const override {
    return view_ != nullptr && bar_ < static_cast<int>(view_->Data().bars.size());
  }
  // A bar is no QObject of its own, so there is none to give.
  QObject* object() const override { return nullptr; }
  QWindow* window() const override {
    return view_ != nullptr ? view_->window()->windowHandle() : nullptr;
  }
  QAccessibleInterface* focusChild() const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override {
    return view_ != nullptr ? QAccessible::queryAccessibleInterface(view_.data()) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text t) const override {
    if (view_ == nullptr || t != QAccessible::Name) return {};
    return view_->BarText(bar_);
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (view_ == nullptr) return {};
    const QRect r = view_->BarRect(bar_);
    // Accessibility works in screen coordinates, while BarRect is relative to the viewport.
    return QRect(view_->viewport()->mapToGlobal(r.topLeft()), r.size());
  }
  QAccessible::Role role() const override { return QAccessible::Graphic; }
  QAccessible::State state() const override {
    QAccessible::State s;
    s.readOnly = true;
    return s;
  }

 private:
  QPointer<ChartView> view_;
  int bar_;
};

class ChartAccessible : public QAccessibleWidget {
 public:
  explicit ChartAccessible(ChartView* view) : QAccessibleWidget(view, QAccessible::Chart) {}

  int childCount() const override { return static_cast<int>(View()->Data().bars.size()); }
  // The range is checked first, so the view is never asked for the id of a bar it lacks.
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= childCount()) return nullptr;
    return QAccessible::accessibleInterface(View()->BarAccessibleId(index));
  }
  // Comparing pointers is enough, since Qt keeps one registered object for an id.
  int indexOfChild(const QAccessibleInterface* child) const override {
    for (int i = 0; i < childCount(); ++i)
      if (QAccessible::accessibleInterface(View()->BarAccessibleId(i)) == child) return i;
    return -1;
  }
  // x and y are screen coordinates, as is each bar's rect.
  QAccessibleInterface* childAt(int x, int y) const override {
    for (int i = 0; i < childCount(); ++i) {
      QAccessibleInterface* bar = child(i);
      if (bar != nullptr && bar->rect().contains(x, y)) return bar;
    }
    return nullptr;
  }

 private:
  // The cast holds because ChartFactory creates this object only for a ChartView.
  ChartView* View() const { return static_cast<ChartView*>(widget()); }
};

// Qt tries an object's class name and then its base classes, so classes derived from ChartView are
// served too. Null leaves any other object to the remaining factories.
QAccessibleInterface* ChartFactory(const QString& className, QObject* object) {
  if (className == QLatin1String(ChartView::staticMetaObject.className()) && object != nullptr &&
      object->isWidgetType())
    return new ChartAccessible(static_cast<ChartView*>(object));
  return nullptr;
}

}  // namespace

void InstallChartAccessibility() {
  // A local static is initialised once, so repeated calls install the factory a single time.
  static const bool installed = [] {
    QAccessible::installFactory(ChartFactory);
    return true;
  }();
  static_cast<void>(installed);
}

QAccessibleInterface* MakeBarAccessible(ChartView& view, int bar) {
  return new BarAccessible(view, bar);
}

}  // namespace mirolet::chart
