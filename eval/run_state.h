// What a calculation's run sets for itself in SET UP, beside its own frames:
// the run's bits of the evaluator's flag byte (item 59: 1 inside a stored
// text, 2 a relation ends an operand, 8 Ans, List Ans and Mat Ans are the
// document's last results) and the program level count (item 71).
//
// Each task keeps its own: a strip's run and a document line's run can wait
// side by side (at a '?' or a "- Disp -"), and the switch between them puts
// the state of the side it comes to back. A run left for good (an
// application started in its place) leaves nothing of it behind.
// Calculator thread only.
#pragma once
#include "kernel/types.h"
#include "ui/setup.h"
#include "ui/setup_flags.h"

// Bit 8 of item 59: Ans and the array Ans read the document's results.
inline constexpr u8 kEvalFlagDocAns = 8;

// Whether the screen now shown answers to a calculation: the screens of
// RUN-MAT and PROG, and any screen a calculation shows while it runs (a
// document line's graph after its display-stop). EXE there hands the
// screen back to the calculation, which goes on.
bool EvalScreenOfACalculation();

// The run state now current kept as task's (0 MAIN, 1 CHLD), and task's
// kept state made current.
void EvalRunStateKeep(u32 task);
void EvalRunStateResume(u32 task);
// No run: the run's bits clear and no program level open.
void EvalRunStateClear();
