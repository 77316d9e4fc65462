// The program interpreter's steps into the layers above it (the run screen,
// the graph engine and screens, the statistics and financial applications),
// gathered in one place. Each hands the step to the part that owns it.
#include "apps/calc/run_input.h"
#include "apps/finance/fin_mem.h"
#include "apps/stat/stat_calc.h"
#include "apps/stat/stat_cond.h"
#include "eval/prog_internal.h"
#include "graph/app/graph_funcs.h"
#include "graph/command/graph_command.h"
#include "graph/dyna/dyna_cond.h"
#include "graph/recur/recur_model.h"
#include "graph/screen/graph_screen.h"
#include "graph/screen/vwin_screen.h"
#include "graph/table/graph_table.h"

u32 ProgGlueInput(const u8 **pos, Value *status, ProgRunContext *ctx, u8 *text) {
  return RunMatProgInput(pos, status, ctx, text);
}

u32 ProgGlueGraphCommand(const u8 **p, Value *result, ProgRunContext *ctx) {
  return GraphRunProgramCommand(p, result, &ctx->outputMode);
}

u32 ProgGlueShowResult(ProgRunContext *ctx, u32 *key) { return RunMatShowProgramResult(ctx, key); }

u32 ProgGlueShowGraph(u32 *key) { return GraphRedisplay(key); }

void ProgGlueVwinScreen() { GraphOpenVwinScreen(); }

u32 ProgGlueAssignSystem(const u8 **p, const Value *v, u32 *err) {
  return FinAssignValue(p, v, err) || TableAssignValue(p, v, err) || RecurAssignValue(p, v, err) ||
         DynaAssignValue(p, v, err);
}

u32 ProgGlueAssignText(const u8 **p, const u8 *text, u32 len, u32 *err) {
  return RecurAssignText(p, text, len, err) || GraphAssignText(p, text, len, err);
}

u32 ProgGlueSetDynaVar(u16 var) { return DynaSetVar(var); }

u32 ProgGlueReadStatCalc(const u8 **p, u8 code, u32 lists[3]) { return StatReadCalcStatement(p, code, lists); }

u32 ProgGlueRunStatCalc(u32 show, u8 code, const u32 lists[3], i32 *out) {
  return StatRunCalcStatement(show, code, lists, out);
}

u32 ProgGlueStatGraph(const u8 **p, u32 graph) { return StatRunGraphStatement(p, graph); }
