// Each task's run state, kept while the other task runs.
#include "eval/run_state.h"

#include "kernel/task.h"

namespace {

// Per task: the run's bits of the evaluator flag byte and the program level count.
struct Kept {
  u8 flags;
  u8 level;
};

Kept g_kept[2];

}  // namespace

bool EvalScreenOfACalculation() {
  return SysIsAppName("@RUNMAT") || SysIsAppName("@PROG") || SetupGetByte(kSetupProgLevel) != 0;
}

void EvalRunStateKeep(u32 task) {
  // Tasks above 1 have no slot and are ignored.
  if (task > 1) return;
  g_kept[task] = {static_cast<u8>(SetupGetByte(kSetupEvalFlags) & kSetupRunFlags), SetupGetByte(kSetupProgLevel)};
}

void EvalRunStateResume(u32 task) {
  if (task > 1) return;
  // The other flag bits take their at-rest form, and the saved run bits are ORed back on top.
  const u8 other = SetupEvalFlagsAtRest(SetupGetByte(kSetupEvalFlags));
  SetupSetByte(kSetupEvalFlags, static_cast<u8>(other | g_kept[task].flags));
  SetupSetByte(kSetupProgLevel, g_kept[task].level);
}

void EvalRunStateClear() {
  SetupSetByte(kSetupEvalFlags, SetupEvalFlagsAtRest(SetupGetByte(kSetupEvalFlags)));
  SetupSetByte(kSetupProgLevel, 0);
}
