#pragma once
// What a screen reader finds in a chart: the chart (its title as its name) and under it one
// object a bar, named by the bar's name and value as its tooltip says them.

class QAccessibleInterface;

namespace mirolet::chart {

class ChartView;

// Lets Qt's accessibility make the chart's object (once for the program).
void InstallChartAccessibility();
// A bar's object; registered and freed by the view.
QAccessibleInterface* MakeBarAccessible(ChartView& view, int bar);

}  // namespace mirolet::chart
