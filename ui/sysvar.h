// The single-letter variables as the applications read and store them, and
// the busy query.
#pragma once
#include "data/token_codes.h"
#include "kernel/types.h"
#include "number/real.h"

// Variable codes: the tokens 'A'-'Z', kTokVarR (r), kTokTheta and kTokAns.

// Reads the variable into out; returns out.
Value *SysReadVariable(u8 code, Value *out);
// Stores the value unless it carries an error code.
void SysStoreVariable(u8 code, const Value *value);
// Ans stored by a running program: as SysStoreVariable, the shell's copy
// published later (HostPublishAnswerLater).
void SysStoreRunAnswer(const Value *value);
// Zero into 'A' to 'Z', then theta, then r; Ans is not touched.
void SysClearVariables();
// Always 0: nothing keeps the calculator busy between keys.
u32 SysBusyQuery();
