// What stays of SET UP item 59 (kSetupEvalFlags) once a run ends: the bits
// a calculation's run sets for itself (kSetupRunFlags) hold for that run
// alone, never in a file or a kept state.
#pragma once
#include "kernel/types.h"
#include "ui/setup.h"

// Item 59 without the run bits `ended` (all of a run's bits unless named).
inline constexpr u8 SetupEvalFlagsAtRest(u8 flags, u8 ended = kSetupRunFlags) {
  return static_cast<u8>(flags & ~(ended & kSetupRunFlags));
}
