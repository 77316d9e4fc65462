// The screen of the function table: the table shown four rows at a time,
// the cursor moved over its cells, a row's variable value typed anew, rows
// deleted, inserted and added, and the table graphs started. Calculator
// thread only.
#pragma once
#include "graph/engine/graph_context.h"
#include "kernel/types.h"
#include "ui/fkey.h"

// Keys of the table screen's pages.
enum GraphTableKey : u32 {
  kGraphTableEdit = 327,
  kGraphTableForm = 328,
  kGraphTableDelete = 329,
  kGraphTableGraphCon = 330,
  kGraphTableGraphPlt = 331,
};

// The key loop over the drawn table; a non-zero firstKey is handled first.
// Returns an exit code of the graph screen or a key the caller handles.
i32 GraphTableScreen(GraphContext *ctx, u32 firstKey);
// The table screen with its two pages (the table must be built).
i32 GraphTableScreenMenu(GraphContext *ctx);
// GraphTableScreen (firstKey as there) under the menus given (the table
// must be built): the menu-key mask, the OPT, VARS and SHIFT group variants
// (0 leaves a group as it is) and count (1 or 2) application pages from id
// 0; all put back on return.
struct GraphTableMenus {
  u16 mask, opt, vars, shift;
  const FkeyItem (*pages)[6];
  i32 count;
};
i32 GraphTableScreenWith(GraphContext *ctx, const GraphTableMenus &menus, u32 firstKey);
// The table of the functions selected for TABLE, made and shown after a
// program's DispF-Tbl: 0, 30 when none is selected, or the code of the
// build. *key is the first key and on return the key that left the screen.
u32 TableShowFromProgram(u32 *key);
// Asks for a list number 1-26 in a pop-up (another number shows Argument
// ERROR and is asked again): the number, or 0 after EXIT.
i32 GraphAskListNumber();
// OPTN's LMEM on a table: asks the list number and copies column `column`
// of table matrix `table` into that list (error box 4 when there is no room;
// nothing when the question is left with EXIT).
void GraphAskAndStoreColumn(i32 column, u8 table);
