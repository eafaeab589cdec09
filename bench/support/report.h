#pragma once
// The benchmark programs print their figures as rows of one Markdown table, which bench/run
// gathers: | Figure | Ours | Against | Ratio | Target | Met |

#include <optional>
#include <string>

namespace mirolet::bench {

// "1.23 s", "45.6 ms", "789 µs".
std::string FormatSeconds(double seconds);
// "12.3 MB", "456 B".
std::string FormatBytes(double bytes);

struct Row {
  std::string figure;
  std::string ours;
  std::string against;
  double ratio = 0;
  std::optional<double> target;  // the ratio not to exceed; none: reported only
  bool strictlyBelow = false;    // the ratio must stay under the target, not reach it
};

void PrintRow(const Row& row);

}  // namespace mirolet::bench
