// The statistics values the number core reads come from the statistics
// application's result list.
#include "number/stat_glue.h"

#include "apps/stat/stat_cond.h"

u32 NumGlueStatKind() { return StatLastKind(); }

int NumGlueStatValue(u8 token, BcdReal *out) { return StatTokenValue(token, out); }
