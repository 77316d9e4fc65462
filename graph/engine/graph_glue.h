// The graph layer's seam to the applications built on it: the statistical
// graphs and the hidden number-base tool that the GRAPH list opens.
#pragma once
#include "kernel/types.h"
#include "number/real.h"

// The statistical graphs: mode 1 shows their stored picture with their
// keys from *key, any other mode draws them afresh. 1 done (*key the leaving
// code: -2 EXIT, -12 EXE, -13 AC, -1 SHIFT+EXIT, -11 G<->T, -14 a V-Window
// change), 0 with the error value in *result.
i32 GraphGlueStatRedraw(i32 mode, BcdReal *result, i32 *key);

// The hidden number-base tool: 1 when its gate is open (graph function 7
// holds the access text with bit 0x80 of its attribute byte), and the tool
// itself, run until EXIT or SHIFT+EXIT.
u32 GraphGlueBaseToolGate();
void GraphGlueBaseTool();
