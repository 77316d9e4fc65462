// The display names of tokens (data/token_names.cpp): one table, sorted by
// code, with each name as it reads in Unicode (UTF-8).
#pragma once
#include "kernel/types.h"

struct TokenName {
  u16 code;          // one byte, or lead byte << 8 | second byte
  const char *utf8;  // the name as it reads
  // The token's name in code (kTok + id, data/token_codes.h) where the rule
  // of data/gen_tokens.cpp does not derive one from utf8; else null.
  const char *id = nullptr;
};

extern const TokenName kTokenNames[];
extern const int kTokenNameCount;
