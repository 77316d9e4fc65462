// Token names as the run-and-matrix screens show them: the display name of
// one token, and whether a code is a token or character of the system at
// all.
#pragma once
#include "kernel/types.h"

// Longest display name of one token, in bytes, terminator included.
constexpr u32 kRunMatTokenNameMax = 32;

// Writes the display name of `token` (one byte, or lead * 256 + second byte)
// zero-ended into out; returns its byte length.
u32 RunMatTokenName(u16 token, char *out);
// True when the code is a token or character of the system (one that has a
// name or a glyph, or a row end).
bool RunMatIsToken(u16 token);
