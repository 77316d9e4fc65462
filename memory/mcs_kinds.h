// The kinds of item a group file or backup may carry into main memory: one
// table, one row a kind, naming where the item lives, which names it takes,
// the store's type byte it has, and the check its owner makes of its bytes.
//
// A restore (memory/mcs_backup.cpp) matches every item of a file against
// the rows before it changes anything and refuses the whole file when an
// item matches no row (a damaged or unknown folder, name or type byte) or
// when the row's check refuses the item's data; an e-activity file's items
// that match a row pass the same check (memory/mcs_workarea.cpp). The
// checks belong to the applications that read the items, above this
// layer, so memory/ reaches them only through the task seam
// (SysGlueFileItemOk in kernel/task_glue.cpp), which expands this same
// table into its calls: a row without a check does not build.
//
// A check is bool Check(const u8 *data, u32 size): the item's data in
// memory order and its size as the file gives it (a whole number of words
// for store items), true when the data is an item as its owner writes it.
//
// Rows are matched in order, so an exact name comes before a row of the
// same folder that takes any name.
//
// X(id, folder, name, rule, low, high, type, check):
//   kMcsNameExact     the name is `name`
//   kMcsNameNumbered  `name` then a number low..high without leading zeros
//   kMcsNameLetter    `name` then one letter A..Z
//   kMcsNameListFile  "<file>LIST<list>", file 1-6, list low..high
//   kMcsNameAny       any name
// "$GLOBAL" rows stand for the areas a file carries besides store items;
// their type byte is 0.
#pragma once
#include "kernel/types.h"

#define MCS_FILE_ITEM_KINDS(X)                                                                      \
  X(AlphaMem, "$GLOBAL", "ALPHAMEM", kMcsNameExact, 0, 0, 0x00, McsAlphaMemItemOk)                  \
  X(Setup, "$GLOBAL", "SETUP", kMcsNameExact, 0, 0, 0x00, McsSetupItemOk)                           \
  X(AppName, "$GLOBAL", "SYSTEM", kMcsNameExact, 0, 0, 0x00, McsAppNameItemOk)                     \
  X(ListFile, "main", "", kMcsNameListFile, 1, 26, 0x8A, ItemListItemOk)                           \
  X(StatList, "main", "STAT", kMcsNameNumbered, 0, 3, 0x8A, ItemListItemOk)                        \
  X(StatVarList, "main", "STATV", kMcsNameNumbered, 1, 2, 0x8A, ItemListItemOk)                    \
  X(Matrix, "main", "MAT_", kMcsNameLetter, 0, 0, 0x8C, ItemMatItemOk)                             \
  X(MatrixAns, "main", "MAT_ANS", kMcsNameExact, 0, 0, 0x8C, ItemMatItemOk)                        \
  X(PolyCoef, "main", "POLYCOEF", kMcsNameExact, 0, 0, 0x8C, ItemMatItemOk)                        \
  X(PolyResult, "main", "POLYRSLT", kMcsNameExact, 0, 0, 0x8C, ItemMatItemOk)                      \
  X(SimulCoef, "main", "SIMLCOEF", kMcsNameExact, 0, 0, 0x8C, ItemMatItemOk)                       \
  X(SimulResult, "main", "SIMLRSLT", kMcsNameExact, 0, 0, 0x8C, ItemMatItemOk)                     \
  X(GraphTable, "main", "GRAPHTBL", kMcsNameExact, 0, 0, 0x8C, ItemMatItemOk)                      \
  X(RecurTable, "main", "RECURTBL", kMcsNameExact, 0, 0, 0x8C, ItemMatItemOk)                      \
  X(Program, "system", "", kMcsNameAny, 0, 0, 0xC7, ItemProgramItemOk)                             \
  X(FuncMem, "main", "FMEM", kMcsNameNumbered, 1, 20, 0x85, ItemFmemItemOk)                        \
  X(SolverEquation, "main", "EQU_SOLV", kMcsNameExact, 0, 0, 0x85, EquaSolverItemOk)                \
  X(SolverBounds, "@EQUA", "EQSLVLMT", kMcsNameExact, 0, 0, 0xD4, EquaBoundsItemOk)                 \
  X(Replay, "@RUNMAT", "REPLAY", kMcsNameExact, 0, 0, 0xD4, ItemReplayItemOk)                      \
  X(Clip, "@REV2", "CLIP", kMcsNameExact, 0, 0, 0xCD, ItemClipItemOk)                              \
  X(NatClip, "@REV2", "NAT_CLIP", kMcsNameExact, 0, 0, 0xCD, ItemClipItemOk)                       \
  X(RunDocument, "@RUNMAT", "RUN2D1", kMcsNameExact, 0, 0, 0xD4, CalcDocCheck)                      \
  X(EactDocument, "@EACT", "EACT1", kMcsNameExact, 0, 0, 0xD4, CalcDocCheck)                        \
  X(GraphFunc, "main", "", kMcsNameNumbered, 1, 20, 0xC8, GmemFuncItemOk)                           \
  X(RecurFormulaA, "main", "AN", kMcsNameExact, 0, 0, 0xC8, GmemFuncItemOk)                         \
  X(RecurFormulaB, "main", "BN", kMcsNameExact, 0, 0, 0xC8, GmemFuncItemOk)                         \
  X(RecurFormulaC, "main", "CN", kMcsNameExact, 0, 0, 0xC8, GmemFuncItemOk)                         \
  X(Vwin, "main", "VWIN", kMcsNameExact, 0, 0, 0x8A, GmemVwinItemOk)                                \
  X(VwinRight, "main", "VWINR", kMcsNameExact, 0, 0, 0x8A, GmemVwinItemOk)                          \
  X(VwinMem, "main", "VMEM", kMcsNameNumbered, 1, 6, 0x8A, GmemVwinItemOk)                          \
  X(ZoomFactors, "main", "FACTOR", kMcsNameExact, 0, 0, 0x8A, GmemZoomFactorsItemOk)                \
  X(Picture, "main", "PICT", kMcsNameNumbered, 1, 20, 0xCE, GmemPictItemOk)                         \
  X(GraphMem, "@GRAPH", "GMEM", kMcsNameNumbered, 1, 20, 0xD4, GmemGraphMemItemOk)                  \
  X(TableRange, "@TABLE", "RANGE", kMcsNameExact, 0, 0, 0xD4, ItemTableRangeItemOk)                \
  X(DynaMem, "@DYNA", "D_MEM", kMcsNameExact, 0, 0, 0xD4, DynaMemItemOk)                            \
  X(DynaFrames, "@DYNA", "D_MEMG", kMcsNameExact, 0, 0, 0xD4, DynaFramesItemOk)                     \
  X(DynaCondition, "@DYNA", "COND", kMcsNameExact, 0, 0, 0xD4, DynaCondItemOk)                      \
  X(RecurRange, "@RECUR", "RECRG", kMcsNameExact, 0, 0, 0xD4, RecurRangeItemOk)                     \
  X(ConicsForm, "@CONICS", "conicmem", kMcsNameExact, 0, 0, 0xD4, ConicMemItemOk)                   \
  X(StatSettings, "@STAT", "STATap", kMcsNameExact, 0, 0, 0xD4, StatSettingsItemOk)                 \
  X(FinanceRecord, "@FINANCE", "fina_mem", kMcsNameExact, 0, 0, 0xD4, FinMemItemOk)                 \
  X(SheetCurrentName, "@SSHEET", "@SNAME", kMcsNameExact, 0, 0, 0xD4, SheetNameItemOk)              \
  X(SheetGraphCond, "@SSHEET", "@SG_CND", kMcsNameExact, 0, 0, 0xD4, SheetGraphCondItemOk)          \
  X(SheetCalcCond, "@SSHEET", "@SC_CND", kMcsNameExact, 0, 0, 0xD4, SheetCalcCondItemOk)            \
  X(Sheet, "@SSHEET", "", kMcsNameAny, 0, 0, 0xD4, SheetCheckItem)

enum McsNameRule : u8 {
  kMcsNameExact,
  kMcsNameNumbered,
  kMcsNameLetter,
  kMcsNameListFile,
  kMcsNameAny,
};

enum McsFileItemKind : u32 {
#define MCS_KIND_ID(id, folder, name, rule, low, high, type, check) kMcsItem##id,
  MCS_FILE_ITEM_KINDS(MCS_KIND_ID)
#undef MCS_KIND_ID
  kMcsItemKindCount,
};

struct McsFileItemRow {
  const char *folder;
  const char *name;
  McsNameRule rule;
  u16 low, high;
  u8 type;
};

// The kind whose folder and name rule take the item, kMcsItemKindCount when
// none does. The type byte is not compared here.
u32 McsFileItemKindOf(const char *folder, const char *name);
// Whether an item read from a file may enter main memory: a row takes its
// folder and name, its type byte is the row's, and the owner's check passes.
bool McsFileItemOk(const char *folder, const char *name, u8 type, const u8 *data, u32 size);
// The same for an item whose kind is already known (false for
// kMcsItemKindCount).
bool McsFileItemKindOk(u32 kind, u8 type, const u8 *data, u32 size);
// The table's own soundness, for a test at start-up: every row's folder and
// name can be met by an item, numbered rows have low <= high and names
// that fit 8 bytes, and no item name is taken by two rows. 0 when sound,
// else 1 + the index of the first faulty row.
u32 McsFileItemTableFault();
