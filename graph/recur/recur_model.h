// The recursion engine: the range and initial terms ("RECRG" of "@RECUR"),
// the work record of one generation, and the generation of the table of
// terms (and their running sums) into matrix 36 ("RECURTBL"); the stores of
// a program into the range, the initial terms and the formulas, and the table
// as a matrix value for the evaluator.
//
// Recursion types (SET UP item 48): 0 an = f(n); 1 an+1 = f(an, n) from a0;
// 2 the same from a1; 3 an+2 = f(an+1, an, n) from a0, a1; 4 the same from
// a1, a2. The table holds n in column 1, then for each selected sequence in
// the order a, b, c its terms, each followed by its sums when the sum
// display is on (SET UP item 37 = 0).
//
// Calculator thread only.
#pragma once
#include "graph/memory/gmem_recur.h"
#include "kernel/types.h"
#include "number/real.h"

// Dependency flag bits: selected (0x10 a, 0x20 b, 0x40 c) and computed
// (0x01 a, 0x02 b, 0x04 c).
enum RecurDependency : u32 {
  kRecurNeedA = 0x01,
  kRecurNeedB = 0x02,
  kRecurNeedC = 0x04,
  kRecurSelA = 0x10,
  kRecurSelB = 0x20,
  kRecurSelC = 0x40,
};

// The recursion type 0-4 (an item value outside gives 0).
u8 RecurType();
// A value: 0; 2 when the id is not a value of the current type (work ids
// only) or names nothing; 4 when it cannot be read (the work record lives
// only while a table is generated).
u32 RecurReadValue(u32 id, BcdReal *out);
// Whether size bytes read from a file are a range record "RECRG": its 14
// numbers.
bool RecurRangeItemOk(const u8 *data, u32 size);
// 0, or 4 (no item, no work record, an unknown id).
u32 RecurWriteValue(u32 id, const BcdReal *v);
// The table without the rows that hold an error cell, as a real matrix
// value: 0; Dimension ERROR when no row is left; Memory ERROR when there is
// no table or no memory.
u8 RecurResultMatrix(Value *out);
// value -> R Start, R End, an initial term or a web start value: 1 when
// the token at *p is one of them (*p then steps over it, *err the code of
// the store, 0 on success), else 0 and nothing happens.
u32 RecurAssignValue(const u8 **p, const Value *v, u32 *err);
// "text" -> an (an+1, an+2, bn.., cn..): the formula of that sequence. As
// RecurAssignValue.
u32 RecurAssignText(const u8 **p, const u8 *text, u32 len, u32 *err);
// Kind 1 sets type 0; kind 2 type 1 (2 when the type started from a1);
// other kinds type 3 (4 when it started from a1). Forgets the table.
u32 RecurSetType(u32 kind);

// The formula text of a sequence (1..3) as token bytes: nullptr when
// missing, the empty text when unreadable.
const u8 *RecurFormulaText(int which);
// 1 when the formula has text and is selected.
bool RecurFormulaInUse(int which);
// The formula's line style (the normal style 2 for a missing formula or a
// byte that names no style).
u8 RecurFormulaStyle(int which);

// The sequences a formula text refers to through an or an+1 (bn, bn+1; cn,
// cn+1): bits 1, 2, 4. Whole tokens are walked.
u32 RecurFormulaRefs(const u8 *text);
// Selected and needed sequences of the stored formulas.
u32 RecurDependencyFlags();
// Range ERROR (28) for a range the type cannot tabulate, else 0.
u32 RecurCheckRange(u32 type, const BcdReal *start, const BcdReal *end);
// Rows and columns of a table over start..end for the dependency flags:
// 0, 28 for more than 255 rows, 30 for nothing selected.
u32 RecurTableSize(const BcdReal *start, const BcdReal *end, u32 flags, bool sums, u32 *rows, u32 *cols);
// Column (from 1) of sequence k (0 a, 1 b, 2 c) in a table of those
// flags; its sums are in the next column. 0 when it is not selected.
u32 RecurColumn(u32 flags, u32 k, bool sums);

// Generates "RECURTBL" afresh: 0; 1 Break; 2 a formula without text or not
// a real; 4 memory; 28 range; 30 nothing selected; or a formula's error that
// is not kept as a cell (Ma ERROR and Non-Real ERROR become error cells).
// On an error the table is deleted.
u32 RecurGenerateTable();
// 1 while the work record of a generation is alive.
bool RecurGenerating();
