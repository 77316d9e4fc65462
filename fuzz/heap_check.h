// The handle heap's blocks in use: a fuzz target counts them before and
// after the code it drives, so that any block left behind is seen, not only
// one that happens to hold the first slot.
#pragma once
#include "kernel/heap.h"
#include "kernel/types.h"

namespace fuzz {

inline u32 HeapBlocksInUse() {
  u32 n = 0;
  for (u32 i = 0; i < kMemSlotCount; ++i) n += MemDeref(kMemSlotBase + 4 * i) != nullptr;
  return n;
}

}  // namespace fuzz
