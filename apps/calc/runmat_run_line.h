// One run line through the program interpreter, as the run screen and the
// calculation document run it: the screen rows it prints on go in, and the
// rows, the result and how the run ended come back.
#pragma once
#include "kernel/types.h"
#include "number/real.h"

// A run line's screen and outcome, handed to the interpreter and back.
struct RunMatRunState {
  u8 text_copy[7][42];  // the run screen's rows 1..7
  u32 row;              // next output row 1..8 (8: scroll before printing)
  u32 output_mode;      // 0 a value, 1 "Done", 2 shown by a statement, ...
  u32 display_form;     // 0, or the conversion 1..7 that ended the line
  u32 stop;             // byte offset in the line where the run stopped
  u32 keep_arrays;      // 1: a list or matrix result opens no viewer
  Value result;
};
// Runs the token text `line` (zero-ended) as a run line: 1 success, 0
// failure with the error value in run->result, another value when the run
// ended otherwise.
u32 RunMatRunLine(const u8 *line, RunMatRunState *run);
