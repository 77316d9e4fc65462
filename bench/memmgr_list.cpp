// MEMORY F1: the main-memory list built (MemMgrBuildList, as the item
// browser builds it on entry) with 100 and with 1,500 programs in main
// memory. At 1,500, ratio_to_100 is the build's time over the time at 100;
// "entries" is the list's length and "groups_listed" how many of the groups
// that hold something are in it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "apps/system/browse.h"
#include "apps/system/memmgr.h"
#include "bench/bench_memory.h"
#include "memory/mcs_api.h"
#include "memory/mcs_group.h"
#include "memory/mcs_store.h"
#include "ui/setup.h"

namespace {

double g_ms_at_100 = 0;

// Main memory cleared, then `programs` programs (an 11-byte header each)
// named P0000, P0001, ...
bool Prepare(int programs) {
  bench_memory::Fresh();
  const u8 head[11] = {};
  for (int i = 0; i < programs; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "P%04d", i % 10000);
    if (McsCreateByKind(kMcsKindProgram, name, sizeof head, head) != 0) return false;
  }
  return true;
}

void BM_MemoryMainList(benchmark::State &state) {
  const int programs = static_cast<int>(state.range(0));
  if (!Prepare(programs)) return state.SkipWithError("the programs did not fit");
  BrowseList list{};
  BrowseListInit(&list, 0);
  double ns = 0;
  for (auto _ : state) {
    // Main memory counts as changed, as it does when MEMORY is entered after
    // programs were made: nothing listed before is kept.
    McsNoteAreaRewritten();
    const auto t0 = std::chrono::steady_clock::now();
    BrowseListReset(&list, 0);
    MemMgrBuildList(&list);
    ns += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
  }
  const double ms = ns / 1e6 / static_cast<double>(state.iterations());
  state.counters["ms"] = ms;
  state.counters["entries"] = list.count;
  u32 groups = 0, listed = 0;
  for (u32 row = 0; row < kMcsGroupCount; ++row) groups += McsGroupInfo(McsGroupTitle(row), nullptr, nullptr) >= 0;
  for (u32 i = 0; i < list.count; ++i) listed += BrowseEntryGetField(&list.entries[i], kBrowseFieldMember) == 0;
  state.counters["groups_held"] = groups;
  state.counters["groups_listed"] = listed;
  if (programs == 100) g_ms_at_100 = ms;
  if (programs == 1500 && g_ms_at_100 > 0) state.counters["ratio_to_100"] = ms / g_ms_at_100;
  BrowseListFree(&list);
}
BENCHMARK(BM_MemoryMainList)->Arg(100)->Arg(1500)->Unit(benchmark::kMillisecond);

}  // namespace
