// The line input of the program interpreter's '?' command, on the run screen,
// and the showing of the result a program leaves.
#pragma once
#include "eval/prog.h"
#include "kernel/types.h"

// Reads a line into text (at least 256 bytes; it holds the line to start
// from) on the rows of ctx, from ctx->row (1-7: the caller opens the row,
// scrolling its text, before it asks). When status holds an error and
// text is not empty the line is edited again from row 1 with the cursor
// before the character at *pos. Returns 2 after EXE, 1 after AC (text holds
// the line, ctx->row the row after it), 0 when memory ran out (status holds
// Memory ERROR or Memory Full).
u32 RunMatProgInput(const u8 **pos, Value *status, ProgRunContext *ctx, u8 *text);
// In e-activity's document SHIFT -> is the strip key: a read that got it
// (no strip took it) types nothing. modifier: the shift state before the
// read.
bool RunMatIsUnusedStripKey(u32 key, u8 modifier);
// Shows the result of output modes 3-9 of ctx (list, matrix, graph, capture,
// tables) and gives the key that left it in *key: 0, or an error code.
u32 RunMatShowProgramResult(ProgRunContext *ctx, u32 *key);
