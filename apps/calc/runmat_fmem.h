// The function-memory keys (STO, RCL, SEE) on a line's token text, for the
// run line and the program editor: the tokens the function-memory dialogue
// puts in at the cursor.
#pragma once
#include "kernel/types.h"

// The keys on the token text `line` (len bytes) with the cursor at byte
// index cursor: the tokens the dialogue put in at the cursor go to out (at
// least 256 codes, lead byte * 256 + second byte for two-byte tokens);
// returns their count.
u32 RunMatFmemTokens(u32 key, const u8 *line, u32 len, u32 cursor, u16 *out);
// The same for a text of up to room bytes (the program editor's whole
// program): a store takes all of it, at most 255 bytes come in.
u32 RunMatFmemTokensRoom(u32 key, const u8 *line, u32 len, u32 cursor, u32 room, u16 *out);
