// Main memory for a benchmark run without the calculator thread: the RAM
// block made once per process, then the item store cleared and SET UP at its
// defaults for each preparation.
#pragma once

#include "kernel/calc_ram.h"
#include "memory/mcs_api.h"
#include "ui/setup.h"

namespace bench_memory {

inline void Fresh() {
  static bool ram = false;
  if (!ram) ram = HostAllocCalcRam() == 1;
  McsClearAll();
  SetupResetAll();
}

}  // namespace bench_memory
