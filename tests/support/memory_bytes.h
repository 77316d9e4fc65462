// Main memory, the variables A-Z and SET UP, byte for byte: what a check that
// "nothing changed" compares before and after (a refused file, a failed
// restore). Header-only, so the fuzz targets take it without the test
// support library.
#pragma once
#include <vector>

#include "memory/mcs_api.h"
#include "memory/mcs_group.h"
#include "memory/mcs_store.h"
#include "ui/setup.h"

inline std::vector<u8> CalcMemoryBytes() {
  std::vector<u8> all(McsAreaAddress(), McsAreaAddress() + kMcsAreaSize);
  u32 size = 0;
  Value *slots = nullptr;
  McsVariablePtr('A', &size, &slots);
  const u8 *v = reinterpret_cast<const u8 *>(slots);
  all.insert(all.end(), v, v + kMcsAlphaMemSize);
  all.insert(all.end(), SetupItemAddress(0), SetupItemAddress(0) + kMcsSetupSize);
  return all;
}
