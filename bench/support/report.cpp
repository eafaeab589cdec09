/*
 * Formats times, sizes and whole table rows, and judges each ratio against its target.
 */
#include "report.h"

#include <cstdio>
#include <iostream>

namespace mirolet::bench {

namespace {

std::string Format(const char* pattern, double value) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

}  // namespace

std::string FormatSeconds(double seconds) {
  // The unit is chosen before rounding, so 0.99996 s prints as "1000.0 ms".
  if (seconds >= 1) return Format("%.2f s", seconds);
  if (seconds >= 1e-3) return Format("%.1f ms", seconds * 1e3);
  return Format("%.0f µs", seconds * 1e6);
}

std::string FormatBytes(double bytes) {
  if (bytes >= 1 << 20) return Format("%.1f MB", bytes / (1 << 20));
  if (bytes >= 1 << 10) return Format("%.1f kB", bytes / (1 << 10));
  return Format("%.0f B", bytes);
}

void PrintRow(const Row& row) {
  const std::string target =
      !row.target ? "—" : Format(row.strictlyBelow ? "< %.2f" : "≤ %.2f", *row.target);
  // Compares the unrounded ratio: 1.054 against a target of 1.05 prints as 1.05 and still fails.
  // Without a target the verdict stays empty.
  const bool met =
      row.target && (row.strictlyBelow ? row.ratio < *row.target : row.ratio <= *row.target);
  const std::string verdict = !row.target ? "" : met ? "yes" : "**no**";
  std::cout << "| " << row.figure << " | " << row.ours << " | " << row.against << " | "
            << Format("%.2f", row.ratio) << " | " << target << " | " << verdict << " |"
            << std::endl;
}

}  // namespace mirolet::bench
