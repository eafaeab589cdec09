#pragma once
// This process's memory as the kernel counts it.

#include <cstddef>

namespace mirolet::bench {

// Resident bytes now (VmRSS) and at the peak so far (VmHWM).
std::size_t ResidentBytes();
std::size_t PeakResidentBytes();
// Starts the peak over from the resident size now.
void ResetPeak();

}  // namespace mirolet::bench
