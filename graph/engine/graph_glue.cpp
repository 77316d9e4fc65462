// Seams of the graph layer to the applications above it: the statistical
// graphs and the hidden number-base tool.
#include "graph/engine/graph_glue.h"

#include "apps/stat/statgraph.h"
#include "apps/system/basetool.h"

i32 GraphGlueStatRedraw(i32 mode, BcdReal *result, i32 *key) { return StatRedrawGraphs(mode, result, key); }

u32 GraphGlueBaseToolGate() { return BaseToolCheckGate(); }

void GraphGlueBaseTool() { BaseToolMain(); }
