#pragma once

#include <cstdint>

namespace capitest {

// The most memory the process has held, in bytes: since it started, or on
// Linux since the last reset.
uint64_t PeakMemory();
// Starts the count again where the platform can (Linux); elsewhere nothing.
void ResetPeakMemory();

}  // namespace capitest
