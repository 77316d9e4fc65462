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
// same folder that takes any name. A list written apart from this table
// (tests/memory/mcs_group_test.cpp) holds each kind's place, group and
// conversion code as made, and the rows' order: a new row may go anywhere,
// and moving or changing one is made there too, on purpose.
//
// The same rows say which memory group writes the kind's items to a group
// file (memory/mcs_group.cpp builds its plain groups' item lists and finds
// its numbered groups' items from them) and the conversion code of its data
// in a host file (McsItemConvertCode): a new kind is one row.
//
// X(id, folder, name, rule, low, high, type, group, convert, check):
//   kMcsNameExact     the name is `name`
//   kMcsNameNumbered  `name` then a number low..high without leading zeros
//   kMcsNameLetter    `name` then one letter A..Z
//   kMcsNameListFile  "<file>LIST<list>", file 1-6, list low..high
//   kMcsNameAny       any name
// "$GLOBAL" rows stand for the areas a file carries besides store items;
// their type byte is 0.
//   group    the memory group whose files carry the kind (kMcsGroupNone:
//            none); a plain group lists its kinds' items in table order
//   convert  the conversion code of the kind's data (bit 15: none)
#pragma once
#include "kernel/types.h"

#define MCS_FILE_ITEM_KINDS(X)                                                                                  \
  X(AlphaMem, "$GLOBAL", "ALPHAMEM", kMcsNameExact, 0, 0, 0x00, kMcsGroupAlphaMem, 1, McsAlphaMemItemOk)        \
  X(Setup, "$GLOBAL", "SETUP", kMcsNameExact, 0, 0, 0x00, kMcsGroupSetup, 0x8000, McsSetupItemOk)               \
  X(ListFile, "main", "", kMcsNameListFile, 1, 26, 0x8A, kMcsGroupListFile, 10, ItemListItemOk)                 \
  X(StatVarList, "main", "STATV", kMcsNameNumbered, 1, 2, 0x8A, kMcsGroupStat, 10, ItemListItemOk)              \
  X(StatList, "main", "STAT", kMcsNameNumbered, 0, 3, 0x8A, kMcsGroupStat, 10, ItemListItemOk)                  \
  X(Matrix, "main", "MAT_", kMcsNameLetter, 0, 0, 0x8C, kMcsGroupMatrix, 19, ItemMatItemOk)                     \
  X(MatrixAns, "main", "MAT_ANS", kMcsNameExact, 0, 0, 0x8C, kMcsGroupMatrix, 19, ItemMatItemOk)                \
  X(SolverEquation, "main", "EQU_SOLV", kMcsNameExact, 0, 0, 0x85, kMcsGroupEquation, 0x801A, EquaSolverItemOk) \
  X(PolyCoef, "main", "POLYCOEF", kMcsNameExact, 0, 0, 0x8C, kMcsGroupEquation, 19, ItemMatItemOk)              \
  X(PolyResult, "main", "POLYRSLT", kMcsNameExact, 0, 0, 0x8C, kMcsGroupEquation, 19, ItemMatItemOk)            \
  X(SimulCoef, "main", "SIMLCOEF", kMcsNameExact, 0, 0, 0x8C, kMcsGroupEquation, 19, ItemMatItemOk)             \
  X(SimulResult, "main", "SIMLRSLT", kMcsNameExact, 0, 0, 0x8C, kMcsGroupEquation, 19, ItemMatItemOk)           \
  X(SolverBounds, "@EQUA", "EQSLVLMT", kMcsNameExact, 0, 0, 0xD4, kMcsGroupEquation, 48, EquaBoundsItemOk)      \
  X(GraphTable, "main", "GRAPHTBL", kMcsNameExact, 0, 0, 0x8C, kMcsGroupTable, 19, ItemMatItemOk)               \
  X(RecurTable, "main", "RECURTBL", kMcsNameExact, 0, 0, 0x8C, kMcsGroupRecursion, 19, ItemMatItemOk)           \
  X(Program, "system", "", kMcsNameAny, 0, 0, 0xC7, kMcsGroupProgram, 0x8002, ItemProgramItemOk)                \
  X(FuncMem, "main", "FMEM", kMcsNameNumbered, 1, 20, 0x85, kMcsGroupFmem, 0x801A, ItemFmemItemOk)              \
  X(Clip, "@REV2", "CLIP", kMcsNameExact, 0, 0, 0xCD, kMcsGroupSystem, 0x8005, ItemClipItemOk)                  \
  X(NatClip, "@REV2", "NAT_CLIP", kMcsNameExact, 0, 0, 0xCD, kMcsGroupSystem, 0x8006, ItemClipItemOk)           \
  X(Replay, "@RUNMAT", "REPLAY", kMcsNameExact, 0, 0, 0xD4, kMcsGroupSystem, 0x8024, ItemReplayItemOk)          \
  X(RunRows, "@RUNMAT", "RUNROWS", kMcsNameExact, 0, 0, 0xD4, kMcsGroupNone, 0x8024, ItemRunRowsItemOk)         \
  X(AppName, "$GLOBAL", "SYSTEM", kMcsNameExact, 0, 0, 0x00, kMcsGroupSystem, 0x8007, McsAppNameItemOk)         \
  X(RunDocument, "@RUNMAT", "RUN2D1", kMcsNameExact, 0, 0, 0xD4, kMcsGroupNone, 37, CalcDocCheck)               \
  X(EactDocument, "@EACT", "EACT1", kMcsNameExact, 0, 0, 0xD4, kMcsGroupNone, 54, CalcDocCheck)                 \
  X(GraphFunc, "main", "", kMcsNameNumbered, 1, 20, 0xC8, kMcsGroupYData, 3, GmemFuncItemOk)                    \
  X(RecurFormulaA, "main", "AN", kMcsNameExact, 0, 0, 0xC8, kMcsGroupYData, 3, GmemFuncItemOk)                  \
  X(RecurFormulaB, "main", "BN", kMcsNameExact, 0, 0, 0xC8, kMcsGroupYData, 3, GmemFuncItemOk)                  \
  X(RecurFormulaC, "main", "CN", kMcsNameExact, 0, 0, 0xC8, kMcsGroupYData, 3, GmemFuncItemOk)                  \
  X(Vwin, "main", "VWIN", kMcsNameExact, 0, 0, 0x8A, kMcsGroupDrawMem, 15, GmemVwinItemOk)                      \
  X(VwinRight, "main", "VWINR", kMcsNameExact, 0, 0, 0x8A, kMcsGroupDrawMem, 15, GmemVwinItemOk)                \
  X(VwinMem, "main", "VMEM", kMcsNameNumbered, 1, 6, 0x8A, kMcsGroupVwin, 17, GmemVwinItemOk)                   \
  X(ZoomFactors, "main", "FACTOR", kMcsNameExact, 0, 0, 0x8A, kMcsGroupDrawMem, 18, GmemZoomFactorsItemOk)      \
  X(Picture, "main", "PICT", kMcsNameNumbered, 1, 20, 0xCE, kMcsGroupPicture, 0x801A, GmemPictItemOk)           \
  X(GraphMem, "@GRAPH", "GMEM", kMcsNameNumbered, 1, 20, 0xD4, kMcsGroupGmem, 42, GmemGraphMemItemOk)           \
  X(TableRange, "@TABLE", "RANGE", kMcsNameExact, 0, 0, 0xD4, kMcsGroupTable, 46, ItemTableRangeItemOk)         \
  X(DynaMem, "@DYNA", "D_MEM", kMcsNameExact, 0, 0, 0xD4, kMcsGroupDynaMem, 43, DynaMemItemOk)                  \
  X(DynaFrames, "@DYNA", "D_MEMG", kMcsNameExact, 0, 0, 0xD4, kMcsGroupDynaMem, 45, DynaFramesItemOk)           \
  X(DynaCondition, "@DYNA", "COND", kMcsNameExact, 0, 0, 0xD4, kMcsGroupDynaMem, 45, DynaCondItemOk)            \
  X(RecurRange, "@RECUR", "RECRG", kMcsNameExact, 0, 0, 0xD4, kMcsGroupRecursion, 47, RecurRangeItemOk)         \
  X(ConicsForm, "@CONICS", "conicmem", kMcsNameExact, 0, 0, 0xD4, kMcsGroupConics, 55, ConicMemItemOk)          \
  X(StatSettings, "@STAT", "STATap", kMcsNameExact, 0, 0, 0xD4, kMcsGroupStat, 41, StatSettingsItemOk)          \
  X(FinanceRecord, "@FINANCE", "fina_mem", kMcsNameExact, 0, 0, 0xD4, kMcsGroupFinancial, 49, FinMemItemOk)     \
  X(SheetCurrentName, "@SSHEET", "@SNAME", kMcsNameExact, 0, 0, 0xD4, kMcsGroupSSheet, 53, SheetNameItemOk)     \
  X(SheetGraphCond, "@SSHEET", "@SG_CND", kMcsNameExact, 0, 0, 0xD4, kMcsGroupSSheet, 53, SheetGraphCondItemOk) \
  X(SheetCalcCond, "@SSHEET", "@SC_CND", kMcsNameExact, 0, 0, 0xD4, kMcsGroupSSheet, 53, SheetCalcCondItemOk)   \
  X(Sheet, "@SSHEET", "", kMcsNameAny, 0, 0, 0xD4, kMcsGroupSSheet, 53, SheetCheckItem)

// The memory groups, in the order MEMORY lists them (the rows of the group
// table in memory/mcs_group.cpp).
enum McsGroupId : u8 {
  kMcsGroupAlphaMem,
  kMcsGroupCapture,
  kMcsGroupConics,
  kMcsGroupDrawMem,
  kMcsGroupDynaMem,
  kMcsGroupEquation,
  kMcsGroupFmem,
  kMcsGroupFinancial,
  kMcsGroupGmem,
  kMcsGroupListFile,
  kMcsGroupMatrix,
  kMcsGroupPicture,
  kMcsGroupProgram,
  kMcsGroupRecursion,
  kMcsGroupSSheet,
  kMcsGroupSetup,
  kMcsGroupStat,
  kMcsGroupSystem,
  kMcsGroupTable,
  kMcsGroupVwin,
  kMcsGroupYData,
  kMcsGroupNone,  // the number of groups
};

enum McsNameRule : u8 {
  kMcsNameExact,
  kMcsNameNumbered,
  kMcsNameLetter,
  kMcsNameListFile,
  kMcsNameAny,
};

enum McsFileItemKind : u32 {
#define MCS_KIND_ID(id, folder, name, rule, low, high, type, group, convert, check) kMcsItem##id,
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
  McsGroupId group;
  u16 convert;
};

// The row of a kind, null for kMcsItemKindCount and beyond.
const McsFileItemRow *McsFileItemRowOf(u32 kind);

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
