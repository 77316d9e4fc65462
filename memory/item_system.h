// Named system items of main memory: the run screen's input history
// "REPLAY" (in the running application's folder), the function memories
// "FMEM1" to "FMEM20" (text items of kind 4 in "main"), the table range
// "RANGE" of "@TABLE", and the deletion of a program.
//
// Every change is made in one step that either succeeds or leaves main
// memory as it was: when memory is full the old item stands. Pointers into
// main memory (ItemFmemData) are valid only until the next create, delete,
// insert or cut, any of which may move every item. Calculator thread only.
#pragma once
#include "kernel/types.h"

// Writes size bytes as the whole item <folder, name> of the given type,
// creating it or resizing it (size is rounded up to 4 with zeros). 0, or the
// store's code (80 and its kin when memory is full) with main memory left as
// it was.
u32 ItemWriteWhole(const char *folder, const char *name, u8 type, const void *data, u32 size);

// ---- REPLAY ----
// The item holds the input lines oldest first, each a token text and its
// zero byte (zeros pad it to a multiple of 4). A line with its zero byte
// takes at most 256 bytes, and so do all the lines together.
inline constexpr u32 kItemReplayMax = 256;

// Appends a line: a longer text is cut to 255 bytes (a two-byte character is
// never split); the oldest lines go until the new one fits. An empty text
// adds nothing. Creating the item sets SET UP byte 10 to 1 when SET UP item
// 23 (Mode) is not 0, else to 0. 0, or a store code with the history as it
// was.
u32 ItemReplayAdd(const char *text);
// Number of lines; 0 when there is no item.
u32 ItemReplayCount();
void ItemReplayDelete();
// Bytes of line i (from 1, the oldest) with its zero byte; -1 when absent.
i32 ItemReplayLineSize(u32 i);
// Copies line i with its zero byte into out (kItemReplayMax bytes suffice);
// 0, or 1 and an empty out when there is no such line.
u32 ItemReplayLine(u32 i, char *out);

// ---- run screen rows ----
// "RUNROWS" in the running application's folder keeps the text rows of a
// run screen whose results live only on the screen, so that the screen can
// be laid out again when it starts anew: 7 rows of 42 bytes (the screen's
// row copies), then the row where the next line starts (1-7), then 1 when
// the last result stands on row 7 (else 0), then four zeros (300 bytes, a
// whole number of words).
inline constexpr u32 kItemRunRowsText = 7 * 42;
inline constexpr u32 kItemRunRowsSize = kItemRunRowsText + 6;
// Writes the record (kItemRunRowsSize bytes); 0, or a store code with the
// old record (or none) kept.
u32 ItemRunRowsWrite(const u8 *rec);
// 0 and the record, or 1 when there is none or it is not such a record.
u32 ItemRunRowsRead(u8 *rec);
void ItemRunRowsDelete();

// ---- function memories ----
inline constexpr u32 kItemFmemCount = 20;
// Replaces "FMEM" n (1-20) with the text and its terminator; an empty or
// null text deletes it. 0, 21 for a slot outside 1-20, or a store code with
// the old memory kept.
u32 ItemFmemStore(u32 slot, const char *text);
// The text of "FMEM" n (valid until main memory next changes), null when
// empty or for a slot outside 1-20.
const char *ItemFmemData(u32 slot);
// Bytes of that text before its terminator, 0 when empty.
u32 ItemFmemLength(u32 slot);
// The item name of a function memory ("FMEM" and the number).
char *ItemFmemName(u32 slot, char *dst);

// ---- table range ----
// Start, End and Step as 12-byte reals at bytes 0, 12 and 24.
inline constexpr u32 kItemTableRangeSize = 36;
// 0 and the record, or 65 when "RANGE" of "@TABLE" is missing.
u32 ItemTableRangeRead(u8 *dst);
// Writes the record, creating the item (and its folder) when missing; 0 or
// a store code with the old record kept.
u32 ItemTableRangeWrite(const u8 *rec);

// ---- programs ----
// Deletes the program `name` (the item of kind 1 in "system"): 0, or the
// store's code.
u32 ItemDeleteProgram(const char *name);

// ---- checks of items read from files ----
// Whether size bytes of item data are such an item as this file writes: a
// history of whole lines that end inside it (kItemReplayMax bytes at most,
// zeros after the last); a function memory's text header and a text that
// ends inside it; a table range of three numbers; a program's header (byte
// 9 zero) and a text that ends inside it.
bool ItemReplayItemOk(const u8 *data, u32 size);
// A run screen's rows: the record's size, a start row 1-7, a bottom mark
// 0 or 1 (1 only with row 7) and zeros after it.
bool ItemRunRowsItemOk(const u8 *data, u32 size);
bool ItemFmemItemOk(const u8 *data, u32 size);
bool ItemTableRangeItemOk(const u8 *data, u32 size);
bool ItemProgramItemOk(const u8 *data, u32 size);
