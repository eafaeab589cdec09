/*
 * Reads the kernel's text status of this process afresh at each call and turns its kilobytes into
 * bytes.
 */
#include "process_memory.h"

#include <fstream>
#include <stdexcept>
#include <string>

namespace mirolet::bench {

namespace {

// The colon is part of the match, so a longer key cannot pass for this one. stoul skips the blanks
// and stops before "kB".
std::size_t StatusKilobytes(const std::string& key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.compare(0, key.size() + 1, key + ":") == 0)
      return std::stoul(line.substr(key.size() + 1));
  throw std::runtime_error("no " + key + " in /proc/self/status");
}

}  // namespace

std::size_t ResidentBytes() {
  return StatusKilobytes("VmRSS") * 1024;
}

std::size_t PeakResidentBytes() {
  return StatusKilobytes("VmHWM") * 1024;
}

void ResetPeak() {
  // "5" resets the peak resident size (Linux 4.0 and later).
  std::ofstream("/proc/self/clear_refs") << "5";
}

}  // namespace mirolet::bench
