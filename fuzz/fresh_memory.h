// The start of every fuzz input that works on main memory: the calculator's
// RAM is allocated once per process, and the item store is emptied before
// each input so no input sees what an earlier one left.
#pragma once
#include "fuzz/fuzz_util.h"
#include "kernel/calc_ram.h"
#include "kernel/keyqueue.h"
#include "memory/item_array.h"
#include "memory/mcs_api.h"
#include "memory/mcs_store.h"

namespace fuzz {

// The break budget of one input: each break poll spends a step, and so does
// the work done between polls (each operator applied, each element of a list
// or matrix worked through, each product of a matrix operation); once it is
// spent every poll finds AC pressed. A fuzz run has no user to press AC, and
// a calculation the calculator runs until AC (a sum over 1E10 terms, a
// search on damaged data) would otherwise run past the fuzzer's time-out,
// as would one whose polls lie far apart (a sum whose every term is a long
// product). A count, not a time, so an input gives the same result on every
// machine and under every checker; large enough for the calculations a user
// waits for, and used up well within a second in the slowest (checker)
// build.
constexpr u32 kBreakBudget = 20000;

// Starts an input with no break pending, detection armed (as the
// applications arm it around a calculation they run) and a fresh budget.
inline void StartBreakBudget() {
  KeyBreakDisarm();
  KeyBreakArm();
  KeyBreakSetPollBudget(kBreakBudget);
}

inline void ClearMainMemory() {
  StartBreakBudget();
  static bool ready = false;
  if (!ready) {
    FUZZ_CHECK(HostAllocCalcRam() == 1u, "main memory");
    ready = true;
  }
  FUZZ_CHECK(McsClearAll() == 0u, "clear");
}

// Items a file read into main memory may overwrite or must keep: list 1 of
// list file 1 holding 1, and the program "P" holding "1".
inline void AddListAndProgram() {
  Value v{};
  v.re.b[0] = 0x10;
  v.re.b[1] = 0x01;
  ItemListSet(1, 1, 0, &v);
  static const u8 kProgram[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, '1', 0};
  McsCreateItem("system", "P", 0xC7, sizeof kProgram, kProgram);
}

// Lists 1-4 of the current list file from the input: for each a count byte
// (taken modulo 13), then that many 12-byte reals as stored.
inline void FillListsFromInput(Reader &in) {
  for (u8 list = 1; list <= 4; ++list) {
    const u32 n = in.Byte() % 13;
    for (u32 k = 0; k < n && in.Left() >= 12; ++k) {
      Value v{};
      in.Bytes(&v.re, 12);
      ItemListSet(0, list, 0, &v);
    }
  }
}

}  // namespace fuzz
